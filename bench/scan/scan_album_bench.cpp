// kelmor-scan-bench: the scan screen's album path on a set written by kelmor-passport-gen. Each
// picture is shown on the crop screen untouched (the whole photo in the frame), captured as "Scan"
// does, read by the text recogniser and parsed from the candidate lines; the resulting profile is
// compared with the truth.
//
//   kelmor-scan-bench --set DIR [--limit N] [--window WxH] [--tesseract-only] [--verbose]

#include "features/passport_capture/mrz_scan_screen.h"
#include "features/passport_capture/passport_crop_screen.h"
#include "features/passport_capture/passport_reader_client.h"
#include "features/passport_capture/profile_from_mrz.h"
#include "platform/blocking_wait.h"
#include "platform/tesseract_recognizer.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace {

// Takes the two-digit year, month and day out of an ISO date: "1990-04-17" gives "900417". Text of
// another length passes through unchanged, so an empty date stays empty and is compared as such.
QString yymmdd(const QString &iso)
{
    return iso.size() == 10 ? iso.mid(2, 2) + iso.mid(5, 2) + iso.mid(8, 2) : iso;
}

// The order of this list is a contract with the truth file: it must match columns 1 to 8 of a row,
// since the two lists are compared position by position.
QStringList fieldsOf(const PassportProfile &p)
{
    // A sex other than "Male" or "Female" becomes an empty string, so it only matches a row whose
    // last column is empty too.
    return {p.issuingCountry, p.surname, p.givenName, p.passportNo, p.nationality, yymmdd(p.dateOfBirthIso),
        yymmdd(p.expiryDateIso),
        p.sex == "Male"         ? "M"
            : p.sex == "Female" ? "F"
                                : ""};
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser cli;
    cli.addOptions({{"set", "Folder written by kelmor-passport-gen.", "dir"},
        {"limit", "At most this many pictures.", "n", "40"},
        {"window", "Size of the crop screen.", "WxH", "1200x800"},
        {"tesseract-only", "Tesseract's own reading, without the OCR-B reader."},
        {"verbose", "One line per picture."}});
    cli.process(app);
    const QDir set(cli.value("set"));
    QFile truth(set.filePath("truth.tsv"));
    if (!truth.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "kelmor-scan-bench: cannot read %s\n", qPrintable(truth.fileName()));
        return 1;
    }
    const QStringList size = cli.value("window").split('x');
    const int limit = cli.value("limit").toInt();
    QTemporaryDir work;
    int total = 0, exact = 0, wrong = 0, none = 0;
    std::vector<double> ms;
    QTextStream in(&truth);
    while (!in.atEnd() && total < limit) {
        const QStringList row = in.readLine().split('\t');
        if (row.size() < 9)
            continue;
        const QStringList expected = row.mid(1, 8);
        QElapsedTimer clock;
        clock.start();

        QWidget window;
        window.resize(size.value(0).toInt(), size.value(1).toInt());
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        auto *crop = new PassportCropScreen(set.filePath(row[0]));
        column->addWidget(crop);
        window.show();
        QApplication::processEvents();
        const QImage capture = crop->capture();
        const qint64 rendered = clock.elapsed();
        const QString png = work.filePath(QString("capture_%1.png").arg(total));
        {
            // As "Scan" gives it, and as the scan screen hands it on: its bytes in a file.
            QFile file(png);
            if (!file.open(QIODevice::WriteOnly)
                || file.write(PassportCropScreen::encodeCapture(capture)) < 0) {
                std::fprintf(stderr, "kelmor-scan-bench: cannot write %s\n", qPrintable(png));
                return 1;
            }
        }
        const qint64 captured = clock.elapsed();

        std::optional<QStringList> answer;
        QString detail;
        try {
            TesseractRecognizer recognizer(&WindowsOcr::zoneLines);
            const RecognizedText text = cli.isSet("tesseract-only")
                ? TesseractRecognizer::recognizeWithTesseract(png)
                : waitForTask(recognizer.processImage(png));
            waitForTask(recognizer.close());
            const QStringList lines = MrzScanScreen::collectCandidateLines(text);
            detail = lines.join(" | ");
            if (const auto parsed
                = MrzScanScreen::parseCandidateLines(lines, QDate::currentDate(), text.zoneVouched))
                answer = fieldsOf(profileFromMrz(MrzFields::fromResult(*parsed), QStringLiteral("None")));
        } catch (const std::exception &e) {
            detail = QString("failed: ") + e.what();
        }
        QFile::remove(png);
        ms.push_back(double(clock.elapsed()));
        ++total;
        if (!answer)
            ++none;
        else if (*answer == expected)
            ++exact;
        else
            ++wrong;
        if (cli.isSet("verbose"))
            std::printf("%s %s %.0f ms (rendered %lld ms, %dx%d, saved %lld ms)  %s\n", qPrintable(row[0]),
                !answer                   ? "NONE "
                    : *answer == expected ? "OK   "
                                          : "WRONG",
                ms.back(), rendered, capture.width(), capture.height(), captured, qPrintable(detail));
        std::fflush(stdout);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%s  images %d  exact %.1f%%  wrong %d  no answer %d  median %.0f ms\n",
        cli.isSet("tesseract-only") ? "album path, Tesseract alone" : "album path", total,
        100.0 * exact / std::max(1, total), wrong, none, ms.empty() ? 0.0 : ms[ms.size() / 2]);
    return 0;
}
