#include "tesseract_recognizer.h"

#include "native_channel.h"
#include "worker_thread.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <stdexcept>

namespace {

struct PageText
{
    RecognizedText text;
    int height = 0;
};

QString takeText(char *utf8)
{
    const QString text = QString::fromUtf8(utf8).trimmed();
    delete[] utf8;
    return text;
}

PageText runTesseract(const QString &path)
{
    const QImage picture(path);
    if (picture.isNull())
        throw std::runtime_error(QString("The picture %1 could not be read.").arg(path).toStdString());
    // The capture is drawn at four pixels per point: far more than Tesseract needs, and it slows
    // it down several times. Boxes are scaled back to the picture's pixels.
    constexpr int kMaxSide = 2200;
    const qreal scale = std::min(1.0, qreal(kMaxSide) / std::max(picture.width(), picture.height()));
    const QImage gray
        = (scale < 1 ? picture.scaled(picture.size() * scale, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                     : picture)
              .convertToFormat(QImage::Format_Grayscale8);

    tesseract::TessBaseAPI api;
    // Tesseract writes its notices to stderr unless told otherwise; the debug console stays ours.
    api.SetVariable("debug_file", "/dev/null");
    if (api.Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0)
        throw std::runtime_error(
            "The English text model of Tesseract is not installed (package tesseract-ocr-eng).");
    api.SetPageSegMode(tesseract::PSM_AUTO);
    api.SetImage(gray.constBits(), gray.width(), gray.height(), 1, int(gray.bytesPerLine()));
    api.SetSourceResolution(300);
    if (api.Recognize(nullptr) != 0)
        throw std::runtime_error("Tesseract could not recognise the text of the picture.");

    PageText page;
    page.height = picture.height();
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (!it || it->Empty(tesseract::RIL_BLOCK))
        return page;
    it->Begin();
    do {
        RecognizedTextBlock block;
        int left = 0, top = 0, right = 0, bottom = 0;
        if (it->BoundingBox(tesseract::RIL_BLOCK, &left, &top, &right, &bottom))
            block.boundingBox = QRect(QPoint(int(left / scale), int(top / scale)),
                QPoint(int(right / scale) - 1, int(bottom / scale) - 1));
        do {
            if (it->Empty(tesseract::RIL_TEXTLINE))
                continue;
            const QString line = takeText(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
            if (!line.isEmpty())
                block.lines << line;
        } while (!it->IsAtFinalElement(tesseract::RIL_BLOCK, tesseract::RIL_TEXTLINE)
            && it->Next(tesseract::RIL_TEXTLINE));
        if (!block.lines.isEmpty())
            page.text.blocks << block;
    } while (it->Next(tesseract::RIL_BLOCK));
    api.End();
    return page;
}

// The zone lines of the OCR-B reader's answer: the "Line" children of its "MRZ" element.
QStringList zoneLines(const QString &xml)
{
    QXmlStreamReader reader(xml);
    QStringList lines;
    bool inZone = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.qualifiedName() == QLatin1String("MRZ"))
            inZone = true;
        else if (reader.isEndElement() && reader.qualifiedName() == QLatin1String("MRZ"))
            break;
        else if (inZone && reader.isStartElement() && reader.qualifiedName() == QLatin1String("Line"))
            lines << reader.readElementText().trimmed();
    }
    if (reader.hasError())
        return {};
    return lines;
}

} // namespace

TesseractRecognizer::TesseractRecognizer() = default;
TesseractRecognizer::~TesseractRecognizer() = default;

RecognizedText TesseractRecognizer::recognizeWithTesseract(const QString &path)
{
    return runTesseract(path).text;
}

bool TesseractRecognizer::looksLikeMrzLine(const QString &text)
{
    QString compact = text;
    compact.remove(QRegularExpression(QStringLiteral("\\s")));
    if (compact.size() < 20)
        return false;
    // The filler is the zone's mark; the English model reads it as "<", "«" or "K".
    const int fillers = int(compact.count(u'<') + compact.count(u'«'));
    static const QRegularExpression kRuns(QStringLiteral("(K{3,}|<{2,}|«{2,})"));
    return fillers >= 2 || kRuns.match(compact).hasMatch();
}

RecognizedText TesseractRecognizer::withMrzZone(
    RecognizedText text, const QStringList &zone, int pictureHeight)
{
    if (zone.isEmpty())
        return text;
    std::optional<QRect> place;
    QList<RecognizedTextBlock> blocks;
    for (RecognizedTextBlock &block : text.blocks) {
        QStringList kept;
        for (const QString &line : std::as_const(block.lines)) {
            if (looksLikeMrzLine(line)) {
                if (!place)
                    place = block.boundingBox;
            } else {
                kept << line;
            }
        }
        if (!kept.isEmpty())
            blocks << RecognizedTextBlock {block.boundingBox, kept};
    }
    RecognizedTextBlock mrzBlock;
    mrzBlock.lines = zone;
    mrzBlock.boundingBox = place ? *place : QRect(0, std::max(0, pictureHeight - 1), 1, 1);
    blocks << mrzBlock;
    text.blocks = blocks;
    return text;
}

QCoro::Task<RecognizedText> TesseractRecognizer::processImage(QString path)
{
    // The OCR-B reader locates and reads the zone by itself in a fraction of a second, also where
    // Tesseract sees none (a page upside down). The whole-page Tesseract pass takes seconds, so it
    // only runs when the reader gave no zone.
    NativeChannel channel(QStringLiteral("windows_ocr"));
    const QVariantMap arguments {{QStringLiteral("path"), path},
        {QStringLiteral("pathXml"), QDir::tempPath() + QStringLiteral("/out.xml")}};
    QStringList zone;
    try {
        const QVariant answer = co_await channel.invokeMethod(QStringLiteral("getMrz"), arguments);
        zone = zoneLines(answer.toString());
    } catch (const std::exception &) {
        // Without the OCR-B reader (not installed, or it gave up on the picture) Tesseract's own
        // reading of the zone is all there is.
    }
    if (!zone.isEmpty())
        co_return withMrzZone({}, zone, QImageReader(path).size().height());

    PageText page;
    std::function<void()> read = [&path, &page] { page = runTesseract(path); };
    co_await runInWorkerThread(std::move(read));
    co_return page.text;
}

QCoro::Task<> TesseractRecognizer::close()
{
    // Each reading has its own engine, ended with the reading: nothing stays open between runs.
    co_return;
}
