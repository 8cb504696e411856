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
#include <QMap>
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

// Attribute names of the MRZ element in kelmor-ocr's XML. Answers and truth are compared as whole
// lists, so this order must match columns 1 to 8 of truth.tsv and the order in fieldsOf.
const QStringList kFields
    = {"Country", "LastName", "Name", "DocNumber", "Nationality", "BirthDate", "ExpDate", "Sex"};

struct Sample
{
    QString file;
    QStringList truth; // kFields order
    QMap<QString, double> conditions; // from the truth table's last column, when it has one
};

// The condition buckets a picture falls in, one per condition, so that a regression shows where it
// lives ("tilt 12-20", "glare yes").
QStringList bucketsOf(const QMap<QString, double> &c)
{
    if (c.isEmpty())
        return {};
    // Finds the first edge above the value; lo is the edge before it, or -1 when none has been
    // passed. With edges 5, 6.5, 8.01 and 12, the value 7 gives "6.5-8.01", 3 gives "< 5" and 12
    // gives ">= 12".
    auto band = [](double v, std::initializer_list<double> edges, const char *fmt) {
        double lo = -1;
        for (double e : edges) {
            if (v < e)
                return lo < 0 ? QString("< %1").arg(e) : QString::asprintf(fmt, lo, e);
            lo = e;
        }
        return QString(">= %1").arg(lo);
    };
    QStringList out;
    // An upside-down picture is counted apart whatever its tilt; otherwise -15 and 15 share a
    // band. The last edge is 20.01 because an upper edge is excluded and a tilt of exactly 20
    // belongs below it.
    out << "tilt "
            + (c.value("upside") > 0 ? QString("upside down")
                                     : band(std::abs(c.value("tilt")), {5, 12, 20.01}, "%g-%g deg"));
    out << "px/mm " + band(c.value("pxmm"), {5, 6.5, 8.01, 12}, "%g-%g");
    // The table holds keystone as a share and the bands are in percent: 0.03 becomes 3 and falls
    // between 1 and 5.
    out << "keystone " + band(c.value("keystone") * 100, {1, 5, 10.01}, "%g-%g%%");
    out << "blur " + band(c.value("blur"), {0.5, 1.0, 1.51}, "%g-%g px");
    out << "jpeg " + band(c.value("jpeg"), {41, 61, 101}, "%g-%g");
    out << "glare " + QString(c.value("glare") > 0 ? "yes" : "no");
    out << "shadow " + QString(c.value("shadow") > 0 ? "yes" : "no");
    out << "security lines " + QString(c.value("lines") > 0 ? "yes" : "no");
    out << "print weight "
            + QString(c.value("weight") > 0 ? "heavier"
                    : c.value("weight") < 0 ? "lighter"
                                            : "as font");
    return out;
}

// Results of one reader. A picture raises total and exactly one of exact, wrong and none, where
// wrong means an answer with at least one field off. Times are kept for pictures without an answer
// too.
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
        // Takes a copy so that sorting leaves the stored order alone. The index is q times the
        // size, held to the last element: ten samples give index 5 for 0.5 and index 9 for 0.95.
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

// Returns the attributes of the first MRZ element at any depth. readNextStartElement also returns
// false at a closing tag, so the loop goes on until atEnd and steps past that tag itself. XML
// without the element, or broken before it, counts as no answer.
std::optional<QStringList> kelmorAnswer(const QByteArray &xml)
{
    QXmlStreamReader r(xml);
    while (r.readNextStartElement() || !r.atEnd()) {
        if (r.isStartElement() && r.qualifiedName() == QLatin1String("MRZ")) {
            QStringList out;
            // A missing attribute reads as empty text, so it makes the answer wrong unless the
            // truth is empty as well.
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

// Same order as kFields. A sex that is neither male nor female becomes empty text, as in the
// generator's truth.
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
    // Short lines are dropped before zones are sought, so a bit of noise between two MRZ lines
    // does not part them. The shortest MRZ line has 30 characters, which leaves room for some lost
    // ones.
    QStringList lines;
    for (QString l : text.split('\n')) {
        l.remove(QRegularExpression("\\s"));
        l = l.toUpper();
        if (l.size() >= 20)
            lines << l;
    }
    // Looks from the bottom of the page upwards, first for three lines and then for two. Five
    // lines give the starts 2, 1, 0 and then 3, 2, 1, 0; with too few lines start is negative and
    // the loop is skipped.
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
    // RUSAGE_CHILDREN includes a child once it has ended and been waited for, so the second
    // reading has to come after waitForFinished.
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
        // Pages written with --no-mrz have a row with the file name alone and are left out here.
        if (cols.size() < 9)
            continue;
        Sample sample {QDir(cli.value("set")).filePath(cols[0]), cols.mid(1, 8), {}};
        // Column 9, the MRZ lines, is not used. Column 10 holds pairs such as "tilt=12.3
        // upside=0"; without it the picture counts in the totals but in no bucket.
        if (cols.size() >= 11)
            for (const QString &kv : cols[10].split(' ', Qt::SkipEmptyParts))
                sample.conditions.insert(kv.section('=', 0, 0), kv.section('=', 1).toDouble());
        samples.push_back(sample);
    }
    if (cli.isSet("limit"))
        samples.resize(std::min(samples.size(), size_t(cli.value("limit").toInt())));
    const bool verbose = cli.isSet("verbose");

    Tally kelmor, tessChecked, tessRaw;
    QMap<QString, Tally> buckets;
    for (const Sample &s : samples) {
        QElapsedTimer timer;
        QProcess p;
        double cpu = childCpuMs();
        timer.start();
        // The answer scored below is taken from standard output, not from out.xml.
        p.start(cli.value("ocr"), {"--path", s.file, "--xml", QDir::temp().filePath("out.xml")});
        p.waitForFinished(60000);
        const double ms = timer.nsecsElapsed() / 1e6;
        const auto answer = p.exitCode() == 0 ? kelmorAnswer(p.readAllStandardOutput()) : std::nullopt;
        const double cpuMs = childCpuMs() - cpu;
        kelmor.add(answer, s.truth, ms, cpuMs);
        for (const QString &b : bucketsOf(s.conditions))
            buckets[b].add(answer, s.truth, ms, cpuMs);
        // A missing answer also differs from the truth, so such pictures are listed too, with what
        // the child wrote to standard error.
        if (verbose && answer != s.truth)
            std::printf("kelmor-ocr %s: %s  [%s]\n", qPrintable(s.file),
                answer ? qPrintable("WRONG " + answer->join('|') + "  expected " + s.truth.join('|'))
                       : qPrintable("no answer: " + QString::fromUtf8(p.readAllStandardError()).trimmed()),
                qPrintable(bucketsOf(s.conditions).join(", ")));

        if (cli.isSet("no-tesseract"))
            continue;
        // What `tesseract IMAGE - --psm 6` does, through the library (the command-line tool is not
        // part of our dependencies): a fresh engine per picture, English model, one block of text.
        timer.restart();
        // Tesseract runs inside this process, so its CPU time comes from std::clock and not from
        // childCpuMs.
        const std::clock_t clock0 = std::clock();
        QString text;
        {
            // The inner block destroys the engine before the times are read, so start-up and
            // tear-down count as they do for the child process. An unreadable picture or a failed
            // Init leaves the text empty, which scores as no answer.
            tesseract::TessBaseAPI api;
            Pix *pix = pixRead(QFile::encodeName(s.file).constData());
            if (pix && api.Init(nullptr, "eng") == 0) {
                api.SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
                api.SetImage(pix);
                // GetUTF8Text hands over an array that the caller must free with delete[].
                std::unique_ptr<char[]> out(api.GetUTF8Text());
                text = QString::fromUtf8(out ? out.get() : "");
            }
            pixDestroy(&pix);
        }
        const double tms = timer.nsecsElapsed() / 1e6;
        const double tcpu = double(std::clock() - clock0) * 1000.0 / CLOCKS_PER_SEC;
        // One reading is scored twice, so both rows share the same times and differ in the demand
        // for valid check digits.
        tessChecked.add(tesseractAnswer(text, true), s.truth, tms, tcpu);
        tessRaw.add(tesseractAnswer(text, false), s.truth, tms, tcpu);
    }
    kelmor.print("kelmor-ocr");
    if (!buckets.isEmpty()) {
        std::printf("\n%-28s %6s %8s %6s %6s %10s\n", "kelmor-ocr by condition", "images", "exact", "wrong",
            "none", "median ms");
        // QMap iterates in key order, which keeps the bands of one condition together. A picture
        // appears once under each condition, so the rows of one condition add up to the pictures,
        // not the whole table.
        for (auto it = buckets.cbegin(); it != buckets.cend(); ++it) {
            // A bucket comes into being with its first add, so the list is not empty when its
            // middle is taken.
            std::vector<double> t = it->ms;
            std::sort(t.begin(), t.end());
            std::printf("%-28s %6d %7.1f%% %6d %6d %10.0f\n", qPrintable(it.key()), it->total,
                100.0 * it->exact / std::max(1, it->total), it->wrong, it->none, t[t.size() / 2]);
        }
        std::printf("\n");
    }
    if (!cli.isSet("no-tesseract")) {
        tessChecked.print("tesseract (checked)");
        tessRaw.print("tesseract (unchecked)");
    }
    return 0;
}
