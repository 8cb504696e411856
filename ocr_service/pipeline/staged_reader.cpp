#include "staged_reader.h"

#include "ocr_debug.h"
#include "refusal_text.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <optional>

const ZoneReading &betterReading(const ZoneReading &a, const ZoneReading &b)
{
    if (a.answered() != b.answered())
        return a.answered() ? a : b;
    if (a.refusal() != b.refusal())
        return int(a.refusal()) > int(b.refusal()) ? a : b;
    return a.doubt() <= b.doubt() ? a : b;
}

StagedMrzReader::StagedMrzReader(const GlyphClassifier &classifier, StagedReaderSettings settings)
    : m_classifier(classifier)
    , m_settings(std::move(settings))
{
}

ZoneReading StagedMrzReader::read(const GrayImage &page, const GrayImage *blackInk) const
{
    QElapsedTimer clock;
    clock.start();
    ZoneReading reading = ZoneReading::refused(Refusal::NoZone);
    int zonesRead = 0;
    const std::vector<ZoneCandidate> zones = locateZones(page, m_settings.locate, blackInk);
    ocrdebug::say("locate", "%d zones in %lld ms", int(zones.size()), clock.elapsed());
    // What each zone read so far told: its way up, once its glyphs have shown it (its other cuts,
    // and the same zone measured by the other search, are then read that way only), and the most
    // telling doubt over one of its fields. One zone's two measurements must agree: an answer from
    // one while the other doubted a field is no answer.
    struct ZoneRead
    {
        const ZoneCandidate *zone;
        std::optional<bool> turned;
        Refusal fieldDoubt;
    };
    std::vector<ZoneRead> readBefore;
    for (const ZoneCandidate &zone : zones) {
        if (zonesRead++ == m_settings.zonesRead
            || zone.score < m_settings.weakestZoneShare * zones.front().score)
            break;
        std::optional<bool> turned;
        Refusal doubtedBefore = Refusal::None;
        bool measuredBefore = false;
        for (const ZoneRead &before : readBefore)
            if (sameZone(*before.zone, zone, m_settings.locate)) {
                measuredBefore = true;
                if (before.turned)
                    turned = before.turned;
                if (int(before.fieldDoubt) > int(doubtedBefore))
                    doubtedBefore = before.fieldDoubt;
            }
        const std::vector<ZoneCells> ways = cutZone(page, zone);
        ocrdebug::say("segment", "zone cut at %lld ms", clock.elapsed());
        ZoneReading zoneReading = ZoneReading::refused(Refusal::ZoneUnclear);
        Refusal fieldDoubt = Refusal::None;
        // A zone measured a second time is read in its likeliest cut only.
        const size_t cuts = measuredBefore ? std::min<size_t>(1, ways.size()) : ways.size();
        for (size_t cut = 0; cut < cuts; ++cut) {
            const ZoneCells &cells = ways[cut];
            // The page may lie either way up: the zone is read both ways until its glyphs tell.
            double asLocatedSure = 0, turnedOverSure = 0;
            for (const bool over : {false, true}) {
                if (turned && *turned != over)
                    continue;
                const ZoneReading r = readCells(over ? cells.turnedOver() : cells,
                    over ? &turnedOverSure : &asLocatedSure, measuredBefore ? 2 : 1);
                if (int(r.refusal()) > int(Refusal::ChecksDoNotHold) && int(r.refusal()) > int(fieldDoubt))
                    fieldDoubt = r.refusal();
                zoneReading = betterReading(zoneReading, r);
            }
            if (!turned && std::abs(asLocatedSure - turnedOverSure) > m_settings.wayUpMargin)
                turned = turnedOverSure > asLocatedSure;
            if (zoneReading.answered())
                break;
        }
        if (zoneReading.answered() && doubtedBefore != Refusal::None) {
            ocrdebug::say("decode", "answer dropped: the zone's other measurement doubted a field");
            zoneReading = ZoneReading::refused(doubtedBefore);
        }
        readBefore.push_back({&zone, turned, fieldDoubt});
        reading = betterReading(reading, zoneReading);
        ocrdebug::say("decode", "zone read at %lld ms", clock.elapsed());
        if (reading.answered())
            break;
    }
    return reading;
}

std::vector<ZoneCells> StagedMrzReader::cutZone(const GrayImage &page, const ZoneCandidate &zone) const
{
    const CellJudge judge = [this](const GrayImage &strip, const std::vector<CellBox> &cells) {
        return m_classifier.classify(strip, cells);
    };
    std::vector<ZoneCells> ways
        = segmentZone(rectifyZone(page, zone, m_settings.rectify), m_settings.segment, judge);
    if (!ways.empty() && ways.front().cutShort) {
        // The located ends fell inside the print: straightened again past them.
        RectifySettings wider = m_settings.rectify;
        wider.endMargin *= float(m_settings.widerEndMargin);
        // The print seen so far tells the zone's cell count: what lies past it may be other print.
        SegmentSettings sameCount = m_settings.segment;
        sameCount.cells = int(ways.front().rows.front().size()) - 2 * ways.front().spareCells;
        if (std::vector<ZoneCells> again = segmentZone(rectifyZone(page, zone, wider), sameCount, judge);
            !again.empty())
            ways = std::move(again);
    }
    return ways;
}

ZoneReading StagedMrzReader::readCells(const ZoneCells &cells, double *sure, int looks) const
{
    // The cells' stage may have judged the cells already, as it placed them.
    ZonePosteriors posteriors = cells.posteriors;
    if (posteriors.size() != cells.rows.size()) {
        posteriors.clear();
        for (size_t i = 0; i < cells.strips.size(); ++i)
            posteriors.push_back(m_classifier.classify(cells.strips[i].image, cells.rows[i]));
    }
    if (sure) {
        double confidence = 0;
        int count = 0;
        for (const auto &row : posteriors)
            for (const GlyphPosterior &p : row)
                confidence += *std::max_element(p.begin(), p.end()), ++count;
        *sure = count ? confidence / count : 0;
    }
    // Cells placed past the zone's ends compete as stray cells: the decoder keeps the cut that reads
    // best, and answers only when it beats every other cut.
    DecodeSettings decode = m_settings.decode;
    // The best of several looks at one zone passes a doubt limit more easily than one look: each look
    // gets its share of the limit.
    decode.zoneDoubt /= looks;
    decode.fieldDoubt /= looks;
    decode.extraCells = std::max(decode.extraCells, 2 * cells.spareCells);
    ZoneReading reading = decodeZone(posteriors, decode);
    ocrdebug::say("decode", "%s, doubt %.2g", qPrintable(refusalText(reading.refusal())), reading.doubt());
    return reading;
}
