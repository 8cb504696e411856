// kelmor-zone-replay: the staged reader's decisions replayed from the posteriors kelmor-cell-dump
// --zones saved, under other decoder settings; for fitting the decoder's thresholds on one source
// and checking them on another without reading the pictures again.
//
//   kelmor-zone-replay --zones FILE [--zones FILE...] [--zone-doubt X,Y...] [--field-doubt X,Y...]
//                      [--look-alike X,Y...] [--verbose]
//
// Every combination of the listed values is replayed; per set (held-back seeds apart) it prints
// exact answers, wrong answers and refusals as `kelmor-ocr --reader staged` would have given them:
// the zones in the order they were located, each cut of their lines both ways up, the first answer
// kept. A zone printing a wrong check digit counts right only refused.

#include "pipeline/staged_reader.h"
#include "refusal_text.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>

namespace {

struct Cut
{
    int zone = 0;
    int spareCells = 0; // cells past the zone's ends the cut may hold on either side
    ZonePosteriors posteriors;
};

struct Picture
{
    QString set;
    bool heldBack = false;
    bool checksValid = true;
    QStringList truth;
    std::vector<Cut> cuts; // as the reader reads them: a cut, then the same cut turned over
};

class Reader
{
public:
    explicit Reader(const QByteArray &data)
        : m_data(data)
    {
    }
    bool atEnd() const { return m_at >= m_data.size(); }
    qint32 integer()
    {
        qint32 v = 0;
        take(&v, sizeof v);
        return v;
    }
    float real()
    {
        float v = 0;
        take(&v, sizeof v);
        return v;
    }
    QByteArray bytes(int n)
    {
        if (n < 0 || m_at + n > m_data.size())
            throw std::runtime_error("truncated");
        const QByteArray out = m_data.mid(m_at, n);
        m_at += n;
        return out;
    }

private:
    void take(void *out, size_t n)
    {
        if (m_at + qsizetype(n) > m_data.size())
            throw std::runtime_error("truncated");
        std::memcpy(out, m_data.constData() + m_at, n);
        m_at += qsizetype(n);
    }
    QByteArray m_data;
    qsizetype m_at = 0;
};

std::vector<Picture> readZones(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    Reader in(f.readAll());
    std::vector<Picture> out;
    while (!in.atEnd()) {
        Picture p;
        p.set = QString::fromUtf8(in.bytes(in.integer()));
        p.heldBack = in.integer();
        p.checksValid = in.integer();
        p.truth = QString::fromLatin1(in.bytes(in.integer())).split('|');
        for (qint32 zone; (zone = in.integer()) >= 0;) {
            Cut cut;
            cut.zone = zone;
            in.integer(); // way
            in.integer(); // turned over
            cut.spareCells = in.integer();
            std::vector<int> sizes(size_t(in.integer()), 0);
            for (int &n : sizes)
                n = in.integer();
            for (int n : sizes) {
                std::vector<GlyphPosterior> row;
                row.resize(size_t(n));
                for (GlyphPosterior &g : row)
                    for (float &v : g)
                        v = in.real();
                cut.posteriors.push_back(std::move(row));
            }
            p.cuts.push_back(std::move(cut));
        }
        out.push_back(std::move(p));
    }
    return out;
}

// What the staged reader answers from these cuts.
ZoneReading replay(const Picture &p, const DecodeSettings &settings, QDate today)
{
    ZoneReading reading = ZoneReading::refused(Refusal::NoZone);
    for (size_t i = 0; i + 1 < p.cuts.size(); i += 2) {
        if (i > 0 && p.cuts[i].zone != p.cuts[i - 2].zone && reading.answered())
            break;
        // As the reader decodes a cut: its spare cells compete as stray cells.
        DecodeSettings decode = settings;
        decode.extraCells = std::max(decode.extraCells, 2 * p.cuts[i].spareCells);
        const ZoneReading asLocated = decodeZone(p.cuts[i].posteriors, decode, today);
        const ZoneReading turnedOver = decodeZone(p.cuts[i + 1].posteriors, decode, today);
        reading = betterReading(reading, betterReading(asLocated, turnedOver));
        if (reading.answered())
            break;
    }
    return reading;
}

std::vector<double> values(const QString &list)
{
    std::vector<double> out;
    for (const QString &v : list.split(',', Qt::SkipEmptyParts))
        out.push_back(v.toDouble());
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser cli;
    cli.setApplicationDescription("Replays the staged reader's decoder on saved posteriors.");
    cli.addHelpOption();
    const DecodeSettings defaults;
    cli.addOptions({{"zones", "kelmor-cell-dump --zones output; repeatable.", "file"},
        {"zone-doubt", "Values of DecodeSettings::zoneDoubt.", "list", QString::number(defaults.zoneDoubt)},
        {"field-doubt", "Values of DecodeSettings::fieldDoubt.", "list",
            QString::number(defaults.fieldDoubt)},
        {"look-alike", "Values of DecodeSettings::lookAlikeShare.", "list",
            QString::number(defaults.lookAlikeShare)},
        {"today", "The reading's date (YYYY-MM-DD); today's by default.", "date"},
        {"verbose", "Print every wrong answer."}});
    cli.process(app);
    std::vector<Picture> pictures;
    for (const QString &path : cli.values("zones")) {
        std::vector<Picture> part = readZones(path);
        std::move(part.begin(), part.end(), std::back_inserter(pictures));
    }
    const QDate today
        = cli.isSet("today") ? QDate::fromString(cli.value("today"), Qt::ISODate) : QDate::currentDate();
    std::printf("| set | zoneDoubt | fieldDoubt | lookAlikeShare | pictures | exact | wrong (foreseen) | no "
                "answer |\n"
                "|---|---|---|---|---|---|---|---|\n");
    for (double zoneDoubt : values(cli.value("zone-doubt")))
        for (double fieldDoubt : values(cli.value("field-doubt")))
            for (double lookAlike : values(cli.value("look-alike"))) {
                DecodeSettings settings;
                settings.zoneDoubt = zoneDoubt;
                settings.fieldDoubt = fieldDoubt;
                settings.lookAlikeShare = lookAlike;
                struct Tally
                {
                    int pictures = 0, exact = 0, wrong = 0;
                    double expectedWrong = 0; // the answers' doubts summed: what calibration foresees
                    std::map<QString, int> refusals;
                };
                std::map<QString, Tally> tally;
                for (const Picture &p : pictures) {
                    const ZoneReading r = replay(p, settings, today);
                    Tally &t = tally[p.set + (p.heldBack ? " (held back)" : "")];
                    t.pictures += 1;
                    if (r.answered())
                        t.expectedWrong += r.doubt();
                    const bool right = p.checksValid ? r.answered() && r.lines() == p.truth : !r.answered();
                    if (!right && !r.answered()) {
                        QString why = refusalText(r.refusal());
                        // "A field": which one (the document code, personal number, optional data) or
                        // the layout (a visa read as a passport).
                        if (r.refusal() == Refusal::OtherFieldUncertain) {
                            QString which = QStringLiteral("passport or visa");
                            double most = 0;
                            for (const FieldReading &f : r.fields()) {
                                const bool other = f.field == MrzField::DocumentCode
                                    || f.field == MrzField::PersonalNumber
                                    || f.field == MrzField::OptionalData
                                    || f.field == MrzField::OptionalData2;
                                if (other && f.doubt > std::min(zoneDoubt, fieldDoubt) && f.doubt > most) {
                                    most = f.doubt;
                                    which = QStringLiteral("field %1").arg(int(f.field));
                                }
                            }
                            why += " (" + which + ")";
                        }
                        // How far the best cut's cells are from the truth, glyph by glyph: none off is
                        // the decoder's refusal, a few the classifier's, many the cut's.
                        int fewest = -1;
                        for (const Cut &cut : p.cuts) {
                            if (cut.posteriors.size() != size_t(p.truth.size()))
                                continue;
                            int off = 0;
                            for (size_t l = 0; l < cut.posteriors.size() && off >= 0; ++l) {
                                // Spare cells at the line's ends: the best way to drop them.
                                const QString &line = p.truth[int(l)];
                                const auto &row = cut.posteriors[l];
                                if (row.size() < size_t(line.size())
                                    || row.size() > size_t(line.size() + 2 * cut.spareCells)) {
                                    off = -1;
                                    break;
                                }
                                int least = line.size();
                                for (size_t o = 0; o + size_t(line.size()) <= row.size(); ++o) {
                                    int n = 0;
                                    for (int k = 0; k < line.size(); ++k) {
                                        const GlyphPosterior &g = row[o + size_t(k)];
                                        n += kMrzGlyphs[std::max_element(g.begin(), g.end()) - g.begin()]
                                            != line[k].toLatin1();
                                    }
                                    least = std::min(least, n);
                                }
                                off += least;
                            }
                            if (off >= 0 && (fewest < 0 || off < fewest))
                                fewest = off;
                        }
                        why += fewest < 0 ? QStringLiteral(", no cut of the truth's shape")
                            : fewest == 0 ? QStringLiteral(", a cut read right cell by cell")
                            : fewest <= 2 ? QStringLiteral(", a cut 1-2 cells off")
                                          : QStringLiteral(", every cut 3+ cells off");
                        t.refusals[why] += 1;
                    }
                    if (right)
                        t.exact += 1;
                    else if (r.answered()) {
                        t.wrong += 1;
                        if (cli.isSet("verbose"))
                            std::printf("  wrong in %s: %s for %s\n", qPrintable(p.set),
                                qPrintable(r.lines().join('|')), qPrintable(p.truth.join('|')));
                    }
                }
                for (const auto &[set, t] : tally) {
                    std::printf("| %s | %g | %g | %g | %d | %d = %.1f%% | %d (%.2f) | %d |\n",
                        qPrintable(set), zoneDoubt, fieldDoubt, lookAlike, t.pictures, t.exact,
                        100.0 * t.exact / t.pictures, t.wrong, t.expectedWrong,
                        t.pictures - t.exact - t.wrong);
                    if (cli.isSet("verbose"))
                        for (const auto &[why, n] : t.refusals)
                            std::printf("  %s: %d\n", qPrintable(why), n);
                }
            }
    return 0;
}
