#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

// What a text recogniser read in a picture: blocks of text, each with its place in the picture and
// its lines, top line first.
struct RecognizedTextBlock
{
    QRect boundingBox;
    QStringList lines;
};

struct RecognizedText
{
    QList<RecognizedTextBlock> blocks;
    // The machine-readable zone among the blocks was read by the passport reader, which answers only
    // where it is certain of every glyph; otherwise every line is as the recogniser read it.
    bool zoneVouched = false;
};

// An on-device recogniser of Latin script. Made for one run and closed after it: close() releases
// the engine and must be awaited whether or not processImage succeeded.
class TextRecognizer
{
public:
    virtual ~TextRecognizer() = default;

    // Reads the picture file at path. Throws std::runtime_error with a sentence a person can act on
    // when the picture cannot be read.
    virtual QCoro::Task<RecognizedText> processImage(QString path) = 0;
    virtual QCoro::Task<> close() = 0;
};

using TextRecognizerFactory = std::function<std::unique_ptr<TextRecognizer>()>;
