// kelmor-ocr: reads the machine-readable zone of a passport or ID card picture.
//
//   kelmor-ocr --path IMAGE --xml OUT [--reader staged|rules]
//
// The answer is an XML document on standard output (OUT is accepted for the channel's sake and
// never written). Exit 0 with or without a zone found; non-zero with one line on standard error
// when the picture cannot be read.

#include "image_loader.h"
#include "mrz_answer.h"
#include "mrz_reader.h"
#include "ocrb_templates.h"
#include "pipeline/learned_classifier.h"
#include "pipeline/staged_reader.h"
#include "refusal_text.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>

namespace {

// Qt's own notices would mix with our one-line errors; they are kept for debugging only.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg || qEnvironmentVariableIsSet("KELMOR_OCR_DEBUG"))
        std::fprintf(stderr, "kelmor-ocr: %s\n", qPrintable(message));
}

// The value of --path exactly as the operating system passed it: a file name need not be valid
// UTF-8, and decoding it to text would lose the bytes that name the file.
QByteArray rawPathArgument(int argc, char **argv)
{
    QByteArray path;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if ((arg == "--path" || arg == "-path") && i + 1 < argc)
            path = QByteArray(argv[++i]);
        else if (arg.startsWith("--path="))
            path = arg.mid(7);
    }
    return path;
}

} // namespace

int main(int argc, char **argv)
{
    QElapsedTimer clock;
    clock.start();
    qInstallMessageHandler(quietMessages);
    // The service never shows a window; glyph rendering needs a platform all the same.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QByteArray rawPath = rawPathArgument(argc, argv);
    QGuiApplication app(argc, argv);
    QCommandLineParser cli;
    cli.addOption({"path", "The picture to read (JPEG, PNG or HEIC).", "image"});
    cli.addOption({"xml", "Accepted for compatibility; the answer goes to standard output.", "out"});
    cli.addOption({"reader", "Which reader reads the zone: staged (the default) or rules, the earlier one.",
        "name", "staged"});
    if (!cli.parse(app.arguments())) {
        std::fprintf(stderr, "kelmor-ocr: %s\n", qPrintable(cli.errorText()));
        return 2;
    }
    const QString readerName = cli.value("reader");
    if (readerName != QLatin1String("rules") && readerName != QLatin1String("staged")) {
        std::fputs("kelmor-ocr: --reader is rules or staged\n", stderr);
        return 2;
    }
    if (!cli.isSet("path") || rawPath.isEmpty()) {
        std::fputs("kelmor-ocr: usage: kelmor-ocr --path IMAGE --xml OUT\n", stderr);
        return 2;
    }

    const bool debug = qEnvironmentVariableIsSet("KELMOR_OCR_DEBUG");
    if (debug)
        qWarning("start-up %lld ms", clock.elapsed());
    const bool staged = readerName == QLatin1String("staged");
    GrayImage image, blackInk;
    try {
        image = loadGrayImage(rawPath, staged ? nullptr : &blackInk);
    } catch (const ImageLoadError &e) {
        std::fprintf(stderr, "kelmor-ocr: %s\n", e.what());
        return 1;
    }
    if (debug)
        qWarning("decoded %dx%d at %lld ms", image.width, image.height, clock.elapsed());
    try {
        QByteArray xml;
        if (staged) {
            const LearnedGlyphClassifier classifier;
            const ZoneReading reading = StagedMrzReader(classifier).read(image);
            if (debug)
                qWarning("read at %lld ms", clock.elapsed());
            // No answer is an answer (exit 0); the reason helps a person take a better photo.
            if (!reading.answered())
                std::fprintf(
                    stderr, "kelmor-ocr: no answer: %s\n", qPrintable(refusalText(reading.refusal())));
            else if (!reading.leftOut().isEmpty())
                std::fprintf(stderr, "kelmor-ocr: left out as not certain: %s\n",
                    qPrintable(reading.leftOut().join(QStringLiteral(", "))));
            xml = mrzAnswerXml(reading.result(), reading.leftOut(), reading.refusal());
        } else {
            const OcrbTemplates templates;
            if (debug)
                qWarning("templates at %lld ms", clock.elapsed());
            QString refusal;
            const auto reading = MrzReader(templates).read(image, &refusal, &blackInk);
            if (debug)
                qWarning("read at %lld ms", clock.elapsed());
            if (!reading)
                std::fprintf(stderr, "kelmor-ocr: no answer: %s\n", qPrintable(refusal));
            else if (!reading->unsureFields.isEmpty())
                std::fprintf(stderr, "kelmor-ocr: left out as not certain: %s\n",
                    qPrintable(reading->unsureFields.join(QStringLiteral(", "))));
            xml = reading ? mrzAnswerXml(reading->result, reading->unsureFields)
                          : mrzAnswerXml(std::nullopt, {}, refusalFromText(refusal));
        }
        std::fwrite(xml.constData(), 1, size_t(xml.size()), stdout);
        std::fflush(stdout);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "kelmor-ocr: %s\n", e.what());
        return 3;
    }
    return 0;
}
