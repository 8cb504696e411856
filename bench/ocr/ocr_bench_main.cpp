// kelmor-ocr-bench: reads a synthetic passport set with kelmor-ocr and with plain Tesseract, and
// prints how often each got every profile field right, how often it answered with a wrong field,
// and how long it took per picture.
//
//   kelmor-ocr-bench --set DIR [--ocr PATH] [--no-tesseract] [--limit N] [--verbose]
//
// DIR is a set written by kelmor-passport-gen (pictures and truth.tsv).

#include "mrz/mrz_parser.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTextStream>
#include <QXmlStreamReader>

#include <leptonica/allheaders.h>
#include <sys/resource.h>
#include <tesseract/baseapi.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>

namespace {

const QStringList kFields
    = {"Country", "LastName", "Name", "DocNumber", "Nationality", "BirthDate", "ExpDate", "Sex"};

struct Sample
{
    QString file;
    QStringList truth; // kFields order
};

struct Tally
{
    int total = 0, exact = 0, wrong = 0, none = 0;
    std::vector<double> ms, cpuMs;

    void add(const std::optional<QStringList> &answer, const QStringList &truth, double elapsed, double cpu)
    {
        ++total;
        ms.push_back(elapsed);
        cpuMs.push_back(cpu);
        if (!answer)
            ++none;
        else if (*answer == truth)
            ++exact;
        else
            ++wrong;
    }
    void print(const char *name) const
    {
        auto pct = [](std::vector<double> t, double q) {
            std::sort(t.begin(), t.end());
            return t.empty() ? 0.0 : t[std::min(t.size() - 1, size_t(q * t.size()))];
        };
        std::printf("%-22s images %4d  exact %6.1f%%  false accept %5.1f%% (%d)  no answer %5.1f%%\n"
                    "%-22s wall median %6.0f ms  p95 %6.0f ms   cpu median %6.0f ms  p95 %6.0f ms\n",
            name, total, 100.0 * exact / std::max(1, total), 100.0 * wrong / std::max(1, total), wrong,
            100.0 * none / std::max(1, total), "", pct(ms, 0.5), pct(ms, 0.95), pct(cpuMs, 0.5),
            pct(cpuMs, 0.95));
    }
};

std::optional<QStringList> kelmorAnswer(const QByteArray &xml)
{
    QXmlStreamReader r(xml);
    while (r.readNextStartElement() || !r.atEnd()) {
        if (r.isStartElement() && r.qualifiedName() == QLatin1String("MRZ")) {
            QStringList out;
            for (const QString &f : kFields)
                out << r.attributes().value(f).toString();
            return out;
        }
        if (r.hasError())
            break;
        if (!r.isStartElement())
            r.readNext();
    }
    return std::nullopt;
}

QStringList fieldsOf(const mrz::MrzResult &m)
{
    return {m.issuingState, m.surnames, m.givenNames, m.documentNumber, m.nationality, m.birthDateText,
        m.expiryDateText,
        m.sex == mrz::MrzSex::Male         ? "M"
            : m.sex == mrz::MrzSex::Female ? "F"
                                           : ""};
}

// The MRZ in Tesseract's text: the last two or three consecutive lines that make a zone, with
// blanks dropped. `checked` asks for a zone whose check digits hold.
std::optional<QStringList> tesseractAnswer(const QString &text, bool checked)
{
    QStringList lines;
    for (QString l : text.split('\n')) {
        l.remove(QRegularExpression("\\s"));
        l = l.toUpper();
        if (l.size() >= 20)
            lines << l;
    }
    for (int count : {3, 2})
        for (int start = int(lines.size()) - count; start >= 0; --start) {
            const QStringList zone = lines.mid(start, count);
            const auto m = checked ? mrz::parseMrz(zone) : mrz::readMrz(zone);
            if (m)
                return fieldsOf(*m);
        }
    return std::nullopt;
}

// CPU time used by finished child processes so far, in milliseconds: the machine may be shared, so
// wall time alone says little.
double childCpuMs()
{
    rusage u {};
    getrusage(RUSAGE_CHILDREN, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser cli;
    cli.addOptions({{"set", "Folder written by kelmor-passport-gen.", "dir"},
        {"ocr", "kelmor-ocr to run.", "path", KELMOR_OCR_BUILD_PATH},
        {"no-tesseract", "Skip the Tesseract baseline."}, {"limit", "Read only the first N pictures.", "n"},
        {"verbose", "Print every miss."}});
    cli.process(app);
    QFile truthFile(QDir(cli.value("set")).filePath("truth.tsv"));
    if (!truthFile.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "kelmor-ocr-bench: cannot read %s\n", qPrintable(truthFile.fileName()));
        return 1;
    }
    std::vector<Sample> samples;
    QTextStream ts(&truthFile);
    while (!ts.atEnd()) {
        const QStringList cols = ts.readLine().split('\t');
        if (cols.size() >= 9)
            samples.push_back({QDir(cli.value("set")).filePath(cols[0]), cols.mid(1, 8)});
    }
    if (cli.isSet("limit"))
        samples.resize(std::min(samples.size(), size_t(cli.value("limit").toInt())));
    const bool verbose = cli.isSet("verbose");

    Tally kelmor, tessChecked, tessRaw;
    for (const Sample &s : samples) {
        QElapsedTimer timer;
        QProcess p;
        double cpu = childCpuMs();
        timer.start();
        p.start(cli.value("ocr"), {"--path", s.file, "--xml", QDir::temp().filePath("out.xml")});
        p.waitForFinished(60000);
        const double ms = timer.nsecsElapsed() / 1e6;
        const auto answer = p.exitCode() == 0 ? kelmorAnswer(p.readAllStandardOutput()) : std::nullopt;
        kelmor.add(answer, s.truth, ms, childCpuMs() - cpu);
        if (verbose && answer != s.truth)
            std::printf("kelmor-ocr %s: %s\n", qPrintable(s.file),
                answer ? qPrintable(answer->join('|') + "  expected " + s.truth.join('|')) : "no answer");

        if (cli.isSet("no-tesseract"))
            continue;
        // What `tesseract IMAGE - --psm 6` does, through the library (the command-line tool is not
        // part of our dependencies): a fresh engine per picture, English model, one block of text.
        timer.restart();
        const std::clock_t clock0 = std::clock();
        QString text;
        {
            tesseract::TessBaseAPI api;
            Pix *pix = pixRead(QFile::encodeName(s.file).constData());
            if (pix && api.Init(nullptr, "eng") == 0) {
                api.SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
                api.SetImage(pix);
                std::unique_ptr<char[]> out(api.GetUTF8Text());
                text = QString::fromUtf8(out ? out.get() : "");
            }
            pixDestroy(&pix);
        }
        const double tms = timer.nsecsElapsed() / 1e6;
        const double tcpu = double(std::clock() - clock0) * 1000.0 / CLOCKS_PER_SEC;
        tessChecked.add(tesseractAnswer(text, true), s.truth, tms, tcpu);
        tessRaw.add(tesseractAnswer(text, false), s.truth, tms, tcpu);
    }
    kelmor.print("kelmor-ocr");
    if (!cli.isSet("no-tesseract")) {
        tessChecked.print("tesseract (checked)");
        tessRaw.print("tesseract (unchecked)");
    }
    return 0;
}
