#include "tesseract_recognizer.h"

#include "program_module.h"
#include "tesseract_page.h"
#include "worker_thread.h"

#include <QImageReader>
#include <QRegularExpression>

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace {

constexpr auto kTesseractModule = "kelmor-tesseract.so";

TesseractPage runTesseract(const QString &path)
{
    QString why;
    const auto read = reinterpret_cast<TesseractReadPage>(
        programModuleEntry(QLatin1String(kTesseractModule), kTesseractReadPageSymbol, &why));
    if (!read)
        throw std::runtime_error(why.toStdString());
    TesseractPage page;
    read(path, page);
    if (!page.error.isEmpty())
        throw std::runtime_error(page.error.toStdString());
    return page;
}

} // namespace

TesseractRecognizer::TesseractRecognizer(ZoneReader zoneReader)
    : m_zoneReader(std::move(zoneReader))
{
}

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
    text.zoneVouched = true;
    return text;
}

QCoro::Task<RecognizedText> TesseractRecognizer::processImage(QString path)
{
    // The OCR-B reader locates and reads the zone by itself in a fraction of a second, also where
    // Tesseract sees none (a page upside down). The whole-page Tesseract pass takes seconds, so it
    // only runs when the reader gave no zone.
    QStringList zone;
    if (m_zoneReader) {
        try {
            zone = co_await m_zoneReader(path);
        } catch (const std::exception &) {
            // Without the OCR-B reader (not installed, or it gave up on the picture) Tesseract's own
            // reading of the zone is all there is.
        }
    }
    if (!zone.isEmpty())
        co_return withMrzZone({}, zone, QImageReader(path).size().height());

    TesseractPage page;
    std::function<void()> read = [&path, &page] { page = runTesseract(path); };
    co_await runInWorkerThread(std::move(read));
    co_return page.text;
}

QCoro::Task<> TesseractRecognizer::close()
{
    // Each reading has its own engine, ended with the reading: nothing stays open between runs.
    co_return;
}
