// The kelmor-tesseract module: Tesseract's English model reads the blocks and lines of a picture.
// Loaded by TesseractRecognizer on its first whole-page reading.
#include "platform/tesseract_page.h"

#include <QImage>

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace {

QString takeText(char *utf8)
{
    const QString text = QString::fromUtf8(utf8).trimmed();
    delete[] utf8;
    return text;
}

TesseractPage runTesseract(const QString &path)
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

    TesseractPage page;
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

} // namespace

extern "C" __attribute__((visibility("default"))) void kelmorTesseractReadPage(
    const QString &path, TesseractPage &page)
{
    try {
        page = runTesseract(path);
    } catch (const std::exception &error) {
        page = TesseractPage {};
        page.error = QString::fromUtf8(error.what());
    }
}
static_assert(std::is_same_v<decltype(&kelmorTesseractReadPage), TesseractReadPage>);
