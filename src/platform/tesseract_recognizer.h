#pragma once

#include "text_recognizer.h"

#include <QStringList>

#include <functional>

// The Latin text recogniser: Tesseract's English model finds the blocks and lines of a picture,
// and the OCR-B reader of the kelmor-ocr service reads the machine-readable zone, whose lines take
// the place of Tesseract's (the English model misreads the MRZ font: "<" as "K" or "«", 0 as O).
// The OCR-B reader runs first, in its own process; Tesseract, on a worker thread of its own, only
// when the reader found no zone.
class TesseractRecognizer : public TextRecognizer
{
public:
    // The OCR-B reader's zone lines of a picture, top line first, or none; it may throw when the
    // reader cannot be asked. Without one, Tesseract's reading is all there is.
    using ZoneReader = std::function<QCoro::Task<QStringList>(QString path)>;

    explicit TesseractRecognizer(ZoneReader zoneReader = {});
    ~TesseractRecognizer() override;

    QCoro::Task<RecognizedText> processImage(QString path) override;
    QCoro::Task<> close() override;

    // Tesseract's own reading, without the OCR-B pass.
    static RecognizedText recognizeWithTesseract(const QString &path);

    // Whether a line of recognised text is probably a line of a machine-readable zone.
    static bool looksLikeMrzLine(const QString &text);

    // Puts the zone read by the OCR-B reader in place of the lines that look like one. The zone
    // becomes a block of its own at the place of the first replaced line, or at the bottom of the
    // picture when no line looked like a zone.
    static RecognizedText withMrzZone(RecognizedText text, const QStringList &zone, int pictureHeight);

private:
    ZoneReader m_zoneReader;
};
