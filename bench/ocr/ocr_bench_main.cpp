// kelmor-ocr-bench: reads sets of passport pictures with kelmor-ocr (and, unless told not to, with
// plain Tesseract) and prints, per set, per held-back share and per condition bucket, how often
// the reader answered exactly, answered wrong, or gave no answer, and how long a picture took.
//
//   kelmor-ocr-bench --set DIR [--set DIR...] [--ocr PATH] [--ocr-arg ARG...] [--jobs N]
//                    [--no-tesseract] [--no-buckets] [--limit N] [--verbose]
//
// A set is a folder with truth.tsv (kelmor-passport-gen) or truth.jsonl (make-document-photos.py,
// or real pictures described the same way). Every kelmor-ocr run is one process pinned to one
// core and timed from its start to its exit; --jobs runs that many at once, on different cores.

#include "mrz/mrz_parser.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QXmlStreamReader>

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Loads truth records as Samples, runs the readers over them on several threads and prints tables
// of the outcomes. Each worker takes the next index from a shared counter, has runOcr start a
// process whose XML kelmorAnswer parses, and lets judge compare the Answer with the Sample;
// runTesseract follows with two Runs from one text. Results are stored at the index of their
// sample, and once the workers have joined, main adds them to Tally objects per set, share and
// bucket. Field lists are compared by position, so all sources must keep the order of kFields,
// which also gives the XML attribute names.
const QStringList kFields
    = {"Country", "LastName", "Name", "DocNumber", "Nationality", "BirthDate", "ExpDate", "Sex"};
// Must stay parallel to kFields: readJsonl appends the values in this order, and judge compares
// them place by place.
const char *const kJsonFields[]
    = {"country", "lastName", "name", "docNumber", "nationality", "birthDate", "expDate", "sex"};

struct Sample
{
    QString file;
    QString set; // the folder's name
    QString source; // the generator, or the folder's name for pictures nobody here made
    QStringList truth; // kFields order
    QStringList lines; // the zone as printed, top line first
    // The printed check digits do not hold: no answer is the right answer, and so is the zone
    // exactly as printed, flagged as not verifying.
    bool checksValid = true;
    // Has three states: when unset, the picture counts in its set's row but in neither the
    // held-back row nor the one for other seeds.
    std::optional<bool> heldBack;
    QStringList buckets;
};

// The edges must rise. A value on an edge belongs to the band above it: with edges 5, 12 and
// 20.01, 3 gives "< 5", 12 gives "12-20.01" and 30 gives ">= 20.01". An edge such as 20.01 thus
// keeps a value of exactly 20 in the band below.
QString band(double v, const std::vector<double> &edges)
{
    // NaN marks that no edge has been passed yet, which 0 could not do, since 0 may be an edge
    // itself.
    double lo = std::nan("");
    for (double e : edges) {
        if (v < e)
            return std::isnan(lo) ? QString("< %1").arg(e) : QString("%1-%2").arg(lo).arg(e);
        lo = e;
    }
    return QString(">= %1").arg(lo);
}

QString yesNo(bool b)
{
    return b ? QStringLiteral("yes") : QStringLiteral("no");
}

QString weightName(double w)
{
    return w > 0 ? QStringLiteral("heavier") : w < 0 ? QStringLiteral("lighter") : QStringLiteral("as font");
}

// kelmor-passport-gen's condition column ("tilt=3.1 upside=0 ...").
QStringList tsvBuckets(const QMap<QString, double> &c)
{
    // Without this, a row that has no conditions would read as zeros and land in the lowest bands.
    if (c.isEmpty())
        return {};
    QStringList out;
    // Upside down takes precedence over the angle, so such a picture appears in no tilt band.
    out << "tilt "
            + (c.value("upside") > 0 ? QString("upside down")
                                     : band(std::abs(c.value("tilt")), {5, 12, 20.01}));
    out << "px/mm " + band(c.value("pxmm"), {5, 6.5, 8.01, 12});
    // Given as a fraction and banded in percent: 0.03 becomes 3 and falls in "1-5".
    out << "keystone % " + band(c.value("keystone") * 100, {1, 5, 10.01});
    out << "blur px " + band(c.value("blur"), {0.5, 1.0, 1.51});
    out << "jpeg " + band(c.value("jpeg"), {41, 61, 101});
    out << "glare " + yesNo(c.value("glare") > 0);
    out << "shadow " + yesNo(c.value("shadow") > 0);
    out << "security lines " + yesNo(c.value("lines") > 0);
    out << "print weight " + weightName(c.value("weight"));
    return out;
}

// truth.jsonl's "conditions": booleans and words as they are, known numbers in bands, other
// numbers left out (sizes and the like would make a bucket per picture).
QStringList jsonBuckets(const QJsonObject &c)
{
    static const QMap<QString, std::vector<double>> edges = {{"tilt_deg", {5, 12, 20.01}},
        {"keystone_deg", {5, 12, 20}}, {"curvature", {0.0001, 0.015}}, {"blur", {0.5, 1, 1.5}},
        {"motion", {0.5, 2}}, {"noise", {2, 5}}, {"light", {0.1, 0.3}}, {"sharpen", {0.01, 1}},
        {"px_per_mm", {4, 5, 6.5, 8, 12, 20}}, {"glyph_height_px", {10, 14, 20, 30, 60}}};
    static const QStringList categories = {"rotation", "megapixels"};
    QStringList out;
    // The order of the tests decides. Keys with a rule of their own come before the tables, a
    // category keeps its exact number ("rotation 90"), and a banded one loses its sign, so tilts
    // of -7 and 7 share "5-12". A number with no rule adds nothing, and neither does an empty
    // string.
    for (auto it = c.begin(); it != c.end(); ++it) {
        const QString &key = it.key();
        const QJsonValue v = it.value();
        if (v.isBool())
            out << key + " " + yesNo(v.toBool());
        else if (v.isString() && !v.toString().isEmpty())
            out << key + " " + v.toString();
        else if (!v.isDouble())
            continue;
        else if (key == "jpeg_quality")
            out << key + " " + (v.toDouble() <= 0 ? QString("png") : band(v.toDouble(), {41, 61, 81, 101}));
        else if (key == "weight")
            out << "print weight " + weightName(v.toDouble());
        else if (categories.contains(key))
            out << key + " " + QString::number(v.toDouble());
        else if (edges.contains(key))
            out << key + " " + band(std::abs(v.toDouble()), edges[key]);
    }
    return out;
}

// Machine-readable zones of two lines have 44 characters a line in TD3 and 36 in TD2, so 40 tells
// them apart even if a few characters are missing.
QString kindOf(const QStringList &lines)
{
    if (lines.size() == 3)
        return "TD1";
    if (lines.size() == 2)
        return lines[0].size() >= 40 ? "TD3" : "TD2";
    return "?";
}

// False only means that the file could not be opened. Rows with fewer than nine columns, the
// picture and its eight fields, are skipped, while the zone lines and the conditions may be
// absent.
bool readTsv(const QString &dir, std::vector<Sample> &out)
{
    QFile f(QDir(dir).filePath("truth.tsv"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream ts(&f);
    const QString set = QFileInfo(dir).fileName();
    while (!ts.atEnd()) {
        const QStringList cols = ts.readLine().split('\t');
        if (cols.size() < 9)
            continue;
        Sample s;
        s.file = QDir(dir).filePath(cols[0]);
        s.set = set;
        s.source = "kelmor-passport-gen";
        s.truth = cols.mid(1, 8);
        if (cols.size() >= 10)
            s.lines = cols[9].split('|');
        QMap<QString, double> c;
        if (cols.size() >= 11)
            for (const QString &kv : cols[10].split(' ', Qt::SkipEmptyParts))
                c.insert(kv.section('=', 0, 0), kv.section('=', 1).toDouble());
        // One seed in five is held back: 35 is, 36 is not. readJsonl uses the same rule when a
        // record has only a seed, so the two must change together.
        if (c.contains("seed"))
            s.heldBack = qint64(c.value("seed")) % 5 == 0;
        s.buckets = tsvBuckets(c);
        if (!s.lines.isEmpty())
            s.buckets << "kind " + kindOf(s.lines);
        out.push_back(s);
    }
    return true;
}

bool readJsonl(const QString &dir, std::vector<Sample> &out)
{
    QFile f(QDir(dir).filePath("truth.jsonl"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const QString set = QFileInfo(dir).fileName();
    while (!f.atEnd()) {
        const QByteArray line = f.readLine().trimmed();
        if (line.isEmpty())
            continue;
        QJsonParseError error {};
        const QJsonObject o = QJsonDocument::fromJson(line, &error).object();
        if (error.error != QJsonParseError::NoError) {
            std::fprintf(stderr, "kelmor-ocr-bench: %s: %s\n", qPrintable(f.fileName()),
                qPrintable(error.errorString()));
            // A malformed line makes the whole read fail rather than quietly dropping one picture
            // from the shares.
            return false;
        }
        Sample s;
        s.file = QDir(dir).filePath(o["file"].toString());
        s.set = set;
        s.source = o.contains("generator") ? o["generator"].toString() : set;
        for (const char *k : kJsonFields)
            s.truth << o[k].toString();
        for (const QJsonValue &l : o["lines"].toArray())
            s.lines << l.toString();
        // A record that says nothing about its check digits is taken to have valid ones, and a
        // picture without an answer then counts as a miss.
        s.checksValid = o["checks_valid"].toBool(true);
        const QString document = o["document"].toString();
        // An explicit flag wins over the rule by seed; with neither, heldBack stays unset.
        if (o.contains("held_back"))
            s.heldBack = o["held_back"].toBool();
        else if (o.contains("seed"))
            s.heldBack = o["seed"].toInteger() % 5 == 0;
        s.buckets = jsonBuckets(o["conditions"].toObject());
        s.buckets << "kind " + (o.contains("kind") ? o["kind"].toString() : kindOf(s.lines));
        if (!document.isEmpty())
            s.buckets << "document " + document;
        s.buckets << (s.checksValid ? "printed check digits hold" : "printed check digits wrong");
        out.push_back(s);
    }
    return true;
}

struct Answer
{
    QStringList fields; // kFields order
    QStringList lines;
    bool verified = true; // every check digit holds, by the reader's own account
};

// Parses what the reader wrote to its standard output. There is no answer without an MRZ element,
// and broken XML discards even one that was already filled. An attribute that is missing gives an
// empty field, which keeps the positions aligned with kFields.
std::optional<Answer> kelmorAnswer(const QByteArray &xml)
{
    QXmlStreamReader r(xml);
    std::optional<Answer> out;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        if (r.name() == QLatin1String("MRZ")) {
            // Starts afresh at each MRZ element, so if there are several the last one counts.
            out.emplace();
            for (const QString &f : kFields)
                out->fields << r.attributes().value(f).toString();
            for (const auto &a : r.attributes())
                if (a.name().endsWith(QLatin1String("Verified")) && a.value() != QLatin1String("true"))
                    out->verified = false;
        } else if (out && r.name() == QLatin1String("Line")) {
            out->lines << r.readElementText();
        }
    }
    return r.hasError() ? std::nullopt : out;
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
std::optional<Answer> tesseractAnswer(const QString &text, bool checked)
{
    QStringList lines;
    for (QString l : text.split('\n')) {
        l.remove(QRegularExpression("\\s"));
        l = l.toUpper();
        // Short lines go before zones are formed, so two zone lines with a stray scrap between
        // them still become neighbours.
        if (l.size() >= 20)
            lines << l;
    }
    // Three lines are tried at every position before two, and each count runs from the bottom of
    // the text upwards. With 5 lines kept, the starts are 2, 1, 0 for three lines and then 3, 2,
    // 1, 0 for two; the first zone accepted is returned.
    for (int count : {3, 2})
        for (int start = int(lines.size()) - count; start >= 0; --start) {
            const QStringList zone = lines.mid(start, count);
            const auto m = checked ? mrz::parseMrz(zone) : mrz::readMrz(zone);
            if (m)
                return Answer {fieldsOf(*m), m->lines, m->allChecksValid()};
        }
    return std::nullopt;
}

enum class Outcome { Exact, RightRefusal, Wrong, None };

// With wrong printed digits, silence is right, and an answer is exact only if it repeats the
// printed lines and reports that they do not verify. With valid digits only the fields count:
// neither the raw lines nor the verified flag is looked at.
Outcome judge(const Sample &s, const std::optional<Answer> &a)
{
    if (!a)
        return s.checksValid ? Outcome::None : Outcome::RightRefusal;
    if (!s.checksValid)
        return a->lines == s.lines && !a->verified ? Outcome::Exact : Outcome::Wrong;
    return a->fields == s.truth ? Outcome::Exact : Outcome::Wrong;
}

struct Run
{
    std::optional<Answer> answer;
    Outcome outcome = Outcome::None;
    // Wall-clock and processor time, both in milliseconds.
    double ms = 0, cpuMs = 0;
    bool failed = false; // crashed, killed, or a non-zero exit
    QString message; // standard error, for --verbose
};

struct Tally
{
    // exact, refused, wrong and none add up to total. failed is counted on the side, as a failed
    // run also has one of these outcomes.
    int total = 0, exact = 0, refused = 0, wrong = 0, none = 0, failed = 0;
    std::vector<double> ms, cpuMs;

    void add(const Run &r)
    {
        ++total;
        ms.push_back(r.ms);
        cpuMs.push_back(r.cpuMs);
        failed += r.failed;
        switch (r.outcome) {
        case Outcome::Exact:
            ++exact;
            break;
        case Outcome::RightRefusal:
            ++refused;
            break;
        case Outcome::Wrong:
            ++wrong;
            break;
        case Outcome::None:
            ++none;
            break;
        }
    }
    // Nearest-rank quantile, so the result is a time that was really measured. Of 5 times the
    // median is at ceil(2.5) - 1 = 2, the third smallest; of 10 times the 95th percentile is at
    // ceil(9.5) - 1 = 9, the largest. The vector is taken by value because it gets sorted.
    static double quantile(std::vector<double> t, double q)
    {
        if (t.empty())
            return 0;
        std::sort(t.begin(), t.end());
        return t[std::min(t.size() - 1, size_t(std::ceil(q * double(t.size())) - 1))];
    }
    QString row(const QString &name) const
    {
        auto cell = [this](int n) {
            return QString("%1 = %2%").arg(n).arg(100.0 * n / std::max(1, total), 0, 'f', 1);
        };
        auto times = [](const std::vector<double> &t) {
            return QString("%1 / %2 / %3 ms")
                .arg(quantile(t, 0.5), 0, 'f', 0)
                .arg(quantile(t, 0.95), 0, 'f', 0)
                .arg(t.empty() ? 0.0 : *std::max_element(t.begin(), t.end()), 0, 'f', 0);
        };
        // One pass, so that a '%' in a bucket's name is never taken for a place holder.
        return QString("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 |")
            .arg(name, QString::number(total), cell(exact), refused ? cell(refused) : QString("-"),
                wrong ? QString("**%1**").arg(wrong) : QString("0"), cell(none), times(ms), times(cpuMs));
    }
};

// The columns must match those of Tally::row in number and order. %1 is the heading of the first
// column.
const char *const kHeader
    = "| %1 | images | exact | right refusal | wrong | no answer | wall median / p95 / max "
      "| cpu median / p95 / max |\n|---|---|---|---|---|---|---|---|\n";

// One kelmor-ocr process pinned to `core`, timed from fork to exit, with its own CPU time.
Run runOcr(const std::vector<std::string> &argv, int core, const QString &outFile, const QString &errFile)
{
    Run run;
    std::vector<char *> args;
    // execv wants a list of plain pointers that ends in null. They point into argv, which must
    // therefore stay unchanged until the child has started.
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    // Encoded before the fork because other worker threads may be running: the child has only the
    // forking thread, and a lock that another thread held, in the allocator for instance, would
    // never be released there. Between fork and execv the child should keep to plain system calls.
    const QByteArray out = QFile::encodeName(outFile), err = QFile::encodeName(errFile);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // Pinning and the CPU limit are set in the child, so the worker thread itself keeps its
        // own, and both stay in force across execv. A core of -1 means that none could be
        // determined, and the process runs unpinned.
        if (core >= 0) {
            cpu_set_t set;
            CPU_ZERO(&set);
            CPU_SET(core, &set);
            sched_setaffinity(0, sizeof set, &set);
        }
        const rlimit cpuLimit {60, 60}; // a reader that loops forever is a failure, not a hang
        setrlimit(RLIMIT_CPU, &cpuLimit);
        const int o = open(out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int e = open(err.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (o < 0 || e < 0)
            _exit(127);
        dup2(o, 1);
        dup2(e, 2);
        execv(args[0], args.data());
        _exit(127);
    }
    if (pid < 0) {
        run.failed = true;
        run.message = "cannot start kelmor-ocr";
        return run;
    }
    int status = 0;
    rusage usage {};
    // A signal can interrupt the wait, so it is repeated. wait4 also reports the resources of this
    // one child, which keeps the CPU times of processes running side by side apart.
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) { }
    run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // User and system time together: 1 s and 250000 µs of user time plus 50000 µs of system time
    // make 1300 ms.
    run.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    QFile o(outFile), e(errFile);
    o.open(QIODevice::ReadOnly);
    e.open(QIODevice::ReadOnly);
    run.message = QString::fromUtf8(e.readAll()).trimmed();
    run.failed = !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    // Output is parsed only after a clean exit, so something written before a crash or an error
    // exit never counts as an answer.
    if (!run.failed)
        run.answer = kelmorAnswer(o.readAll());
    else if (WIFSIGNALED(status))
        run.message += QString(" (signal %1)").arg(WTERMSIG(status));
    return run;
}

// What `tesseract IMAGE - --psm 6` does, through the library (the command-line tool is not part of
// our dependencies): a fresh engine per picture, English model, one block of text. Its CPU time is
// the calling thread's only. The thread is left unpinned: Tesseract's OpenMP threads inherit the
// pinning, and a dozen of them on one core take minutes a picture.
std::pair<Run, Run> runTesseract(const Sample &s)
{
    timespec c0 {}, c1 {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c0);
    const auto start = std::chrono::steady_clock::now();
    QString text;
    {
        tesseract::TessBaseAPI api;
        Pix *pix = pixRead(QFile::encodeName(s.file).constData());
        // If the picture cannot be read or the language data cannot be loaded, the text stays
        // empty and both runs come out without an answer.
        if (pix && api.Init(nullptr, "eng") == 0) {
            api.SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
            api.SetImage(pix);
            // GetUTF8Text hands over an array that the caller must free with delete[], hence the
            // char[] form.
            std::unique_ptr<char[]> out(api.GetUTF8Text());
            text = QString::fromUtf8(out ? out.get() : "");
        }
        pixDestroy(&pix);
    }
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c1);
    Run checked, raw;
    checked.ms = raw.ms
        = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // The nanosecond part may be negative and the sum still holds: from 1.9 s to 3.1 s gives 2000
    // - 800 = 1200 ms. Both runs carry the same times, since they differ only in how one text is
    // interpreted.
    checked.cpuMs = raw.cpuMs = (c1.tv_sec - c0.tv_sec) * 1e3 + (c1.tv_nsec - c0.tv_nsec) / 1e6;
    checked.answer = tesseractAnswer(text, true);
    raw.answer = tesseractAnswer(text, false);
    checked.outcome = judge(s, checked.answer);
    raw.outcome = judge(s, raw.answer);
    return {checked, raw};
}

// Busy time per core from /proc/stat, indexed by core number.
std::vector<std::pair<quint64, quint64>> coreTimes()
{
    std::vector<std::pair<quint64, quint64>> out; // (busy, total) jiffies
    QFile f("/proc/stat");
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QList<QByteArray> cols = line.simplified().split(' ');
        // The line named just "cpu" sums up all cores and is left out, as are the lines about
        // other things.
        if (cols.size() < 5 || !cols[0].startsWith("cpu") || cols[0] == "cpu")
            continue;
        const int core = cols[0].mid(3).toInt();
        quint64 total = 0;
        for (qsizetype i = 1; i < cols.size(); ++i)
            total += cols[i].toULongLong();
        // Idle time plus time spent waiting for input and output, which leaves the core free as
        // well. "cpu3 100 0 50 800 50" has a total of 1000 and 850 idle, so 150 busy.
        const quint64 idle = cols[4].toULongLong() + (cols.size() > 5 ? cols[5].toULongLong() : 0);
        // Core numbers can have gaps; the places between stay at zero, which usableCores treats as
        // not busy.
        if (core >= int(out.size()))
            out.resize(size_t(core) + 1);
        out[size_t(core)] = {total - idle, total};
    }
    return out;
}

// The cores this process may use, the idlest first: on a machine shared with other benches and
// builds, pinning to cores 0..N-1 would put every bench on the same few.
std::vector<int> usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cores;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &set))
                cores.push_back(c);
    // The counters run from boot, so only the difference between two readings shows the present
    // load: 12 busy out of 30 ticks is 0.4. This costs 300 ms once per run.
    const auto t0 = coreTimes();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto t1 = coreTimes();
    auto busy = [&](int c) {
        const size_t i = size_t(c);
        if (i >= t0.size() || i >= t1.size() || t1[i].second <= t0[i].second)
            return 0.0;
        return double(t1[i].first - t0[i].first) / double(t1[i].second - t0[i].second);
    };
    // The sort compares two fixed snapshots, so the order cannot change while it runs, and equally
    // busy cores stay in order of their number.
    std::stable_sort(cores.begin(), cores.end(), [&](int a, int b) { return busy(a) < busy(b); });
    return cores;
}

// The one-minute load average: wall times mean little on a machine that is busy with other work.
QByteArray loadAverage()
{
    QFile f("/proc/loadavg");
    return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').value(0) : QByteArray("?");
}

QString describe(const std::optional<Answer> &a)
{
    return a ? a->fields.join('|') + (a->verified ? "" : " (not verifying)") : QString("no answer");
}

} // namespace

int main(int argc, char **argv)
{
    // kelmor-ocr runs as the browser starts it: its Tesseract pass with one OpenMP thread.
    if (!qEnvironmentVariableIsSet("OMP_THREAD_LIMIT"))
        qputenv("OMP_THREAD_LIMIT", "1");
    QCoreApplication app(argc, argv);
    QCommandLineParser cli;
    cli.setApplicationDescription("Reads sets of passport pictures with kelmor-ocr and prints how it did.");
    cli.addHelpOption();
    cli.addOptions({{"set", "A folder with truth.tsv or truth.jsonl and its pictures; repeatable.", "dir"},
        {"ocr", "kelmor-ocr to run.", "path", KELMOR_OCR_BUILD_PATH},
        {"ocr-arg", "An argument passed on to kelmor-ocr; repeatable.", "arg"},
        {"jobs", "Pictures read at once, each on its own core.", "n", "1"},
        {"no-tesseract", "Skip the Tesseract baseline."}, {"no-buckets", "Leave out the condition buckets."},
        {"limit", "Read only the first N pictures of each set.", "n"}, {"verbose", "Print every miss."}});
    cli.process(app);
    if (cli.values("set").isEmpty()) {
        std::fputs("kelmor-ocr-bench: --set DIR is required\n", stderr);
        return 2;
    }

    std::vector<Sample> samples;
    QStringList sets;
    for (const QString &dir : cli.values("set")) {
        std::vector<Sample> these;
        // truth.jsonl is tried first, and truth.tsv only when that fails.
        if (!readJsonl(dir, these) && !readTsv(dir, these)) {
            std::fprintf(stderr, "kelmor-ocr-bench: no truth.jsonl or truth.tsv in %s\n", qPrintable(dir));
            return 1;
        }
        if (cli.isSet("limit"))
            these.resize(std::min(these.size(), size_t(cli.value("limit").toInt())));
        sets << QFileInfo(dir).fileName();
        samples.insert(samples.end(), these.begin(), these.end());
    }

    // Must come before the workers start, or the load of this bench itself would be measured.
    const std::vector<int> cores = usableCores();
    // Never more jobs than usable cores, so no two workers share one: 16 jobs on 8 cores become 8.
    // A value that is not a number counts as 0 and becomes 1.
    const int jobs = std::clamp(cli.value("jobs").toInt(), 1, std::max(1, int(cores.size())));
    const bool tesseract = !cli.isSet("no-tesseract");
    const QByteArray loadBefore = loadAverage();
    std::vector<std::string> baseArgs {QFile::encodeName(cli.value("ocr")).toStdString()};
    QTemporaryDir work;
    // Sized in advance, so that each worker writes only to the elements of the indexes it took and
    // no lock is needed. Growing the vectors while workers run would break that.
    std::vector<Run> runs(samples.size());
    std::vector<std::pair<Run, Run>> tessRuns(tesseract ? samples.size() : 0);
    std::atomic<size_t> next {0}, done {0};
    const bool progress = isatty(2);
    std::vector<std::thread> workers;
    for (int w = 0; w < jobs; ++w)
        workers.emplace_back([&, w] {
            // Each worker has its own pair of output files, emptied again for every picture.
            const QString out = work.filePath(QString("%1.out").arg(w)),
                          err = work.filePath(QString("%1.err").arg(w));
            const int core = cores.empty() ? -1 : cores[size_t(w) % cores.size()];
            // The atomic increment gives each index to one worker only, and a slow picture holds
            // up no one else.
            for (size_t i = next++; i < samples.size(); i = next++) {
                std::vector<std::string> args = baseArgs;
                // The answer is taken from the redirected standard output, not from the file named
                // after --xml.
                for (const QString &a :
                    {QString("--path"), samples[i].file, QString("--xml"), work.filePath("unused.xml")})
                    args.push_back(QFile::encodeName(a).toStdString());
                for (const QString &a : cli.values("ocr-arg"))
                    args.push_back(a.toStdString());
                runs[i] = runOcr(args, core, out, err);
                runs[i].outcome = judge(samples[i], runs[i].answer);
                // Runs after this worker's kelmor-ocr process has ended, so the two do not compete
                // within one worker.
                if (tesseract)
                    tessRuns[i] = runTesseract(samples[i]);
                if (progress)
                    std::fprintf(stderr, "\r%zu of %zu pictures read", size_t(++done), samples.size());
            }
        });
    // The results may be read only after this. The threads also use locals of main by reference,
    // so they must end before those go.
    for (std::thread &t : workers)
        t.join();
    if (progress)
        std::fputs("\n", stderr);

    // Lists only the misses of kelmor-ocr; the Tesseract runs appear in the tables alone.
    if (cli.isSet("verbose"))
        for (size_t i = 0; i < samples.size(); ++i) {
            const Run &r = runs[i];
            if (r.outcome == Outcome::Exact || r.outcome == Outcome::RightRefusal)
                continue;
            const Sample &s = samples[i];
            std::printf("%s %s: %s%s  expected %s  [%s]\n", r.outcome == Outcome::Wrong ? "WRONG" : "none ",
                qPrintable(s.file), qPrintable(describe(r.answer)),
                r.message.isEmpty() ? "" : qPrintable("  (" + r.message + ")"),
                qPrintable(s.checksValid ? s.truth.join('|') : "no answer: " + s.lines.join('|')),
                qPrintable(s.buckets.join(", ")));
        }

    QStringList used;
    // Repeats how the workers chose: worker w took the core at place w of the list sorted by load.
    for (int w = 0; w < jobs && size_t(w) < cores.size(); ++w)
        used << QString::number(cores[size_t(w)]);
    std::printf("kelmor-ocr %s%s, %d at once, each process on one core (%s); load average %s before, %s "
                "after\n\n",
        qPrintable(cli.value("ocr")),
        cli.values("ocr-arg").isEmpty() ? "" : qPrintable(" " + cli.values("ocr-arg").join(' ')), jobs,
        qPrintable(used.join(',')), loadBefore.constData(), loadAverage().constData());
    std::printf("%s", qPrintable(QString(kHeader).arg("set")));
    int failed = 0;
    for (const QString &set : sets) {
        Tally all, held, rest, tessChecked, tessRaw;
        QString source;
        for (size_t i = 0; i < samples.size(); ++i) {
            if (samples[i].set != set)
                continue;
            source = samples[i].source;
            all.add(runs[i]);
            // The outer test asks whether the share is known, the inner one which share it is.
            if (samples[i].heldBack)
                (*samples[i].heldBack ? held : rest).add(runs[i]);
            if (tesseract) {
                tessChecked.add(tessRuns[i].first);
                tessRaw.add(tessRuns[i].second);
            }
        }
        failed += all.failed;
        const QString name = source == set ? set : QString("%1 (%2)").arg(set, source);
        std::printf("%s\n", qPrintable(all.row(name)));
        // Without held-back pictures the split is left out, as the other row would add nothing
        // new.
        if (held.total)
            std::printf("%s\n%s\n", qPrintable(held.row(name + ", held-back seeds")),
                qPrintable(rest.row(name + ", other seeds")));
        if (tesseract)
            std::printf("%s\n%s\n", qPrintable(tessChecked.row(name + ": tesseract, checked")),
                qPrintable(tessRaw.row(name + ": tesseract, unchecked")));
    }
    if (failed)
        std::printf(
            "\n%d kelmor-ocr runs failed (crash, error exit or over 60 s of CPU): counted as no answer\n",
            failed);

    if (!cli.isSet("no-buckets"))
        for (const QString &set : sets) {
            // A picture is counted once for each of its conditions, so these rows add up to more
            // than the set. The map sorts by name, which puts the bands of one condition next to
            // each other.
            QMap<QString, Tally> buckets;
            for (size_t i = 0; i < samples.size(); ++i)
                if (samples[i].set == set)
                    for (const QString &b : samples[i].buckets)
                        buckets[b].add(runs[i]);
            if (buckets.isEmpty())
                continue;
            std::printf("\n%s", qPrintable(QString(kHeader).arg(set + " by condition")));
            for (auto it = buckets.cbegin(); it != buckets.cend(); ++it)
                std::printf("%s\n", qPrintable(it->row(it.key())));
        }
    return 0;
}
