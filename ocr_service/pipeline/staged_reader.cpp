#include "staged_reader.h"

#include "ocr_debug.h"
#include "refusal_text.h"

#include <QElapsedTimer>

namespace {

// Of two readings of one picture: an answer over a refusal, then the more telling refusal (a doubt
// in one field says more than a zone not found), then the less doubtful.
const ZoneReading &better(const ZoneReading &a, const ZoneReading &b)
{
    if (a.answered() != b.answered())
        return a.answered() ? a : b;
    if (a.refusal() != b.refusal())
        return int(a.refusal()) > int(b.refusal()) ? a : b;
    return a.doubt() <= b.doubt() ? a : b;
}

} // namespace

StagedMrzReader::StagedMrzReader(const GlyphClassifier &classifier, StagedReaderSettings settings)
    : m_classifier(classifier)
    , m_settings(std::move(settings))
{
}

ZoneReading StagedMrzReader::read(const GrayImage &page) const
{
    QElapsedTimer clock;
    clock.start();
    ZoneReading reading = ZoneReading::refused(Refusal::NoZone);
    int zonesRead = 0;
    const std::vector<ZoneCandidate> zones = locateZones(page, m_settings.locate);
    ocrdebug::say("locate", "%d zones in %lld ms", int(zones.size()), clock.elapsed());
    for (const ZoneCandidate &zone : zones) {
        if (zonesRead++ == m_settings.zonesRead
            || zone.score < m_settings.weakestZoneShare * zones.front().score)
            break;
        const std::vector<ZoneCells> ways
            = segmentZone(rectifyZone(page, zone, m_settings.rectify), m_settings.segment);
        ocrdebug::say("segment", "zone cut at %lld ms", clock.elapsed());
        if (ways.empty())
            reading = better(reading, ZoneReading::refused(Refusal::ZoneUnclear));
        for (const ZoneCells &cells : ways) {
            // The page may lie either way up: the zone is read both ways.
            const ZoneReading asLocated = readCells(cells);
            const ZoneReading turnedOver = readCells(cells.turnedOver());
            reading = better(reading, better(asLocated, turnedOver));
            if (reading.answered())
                break;
        }
        ocrdebug::say("decode", "zone read at %lld ms", clock.elapsed());
        if (reading.answered())
            break;
    }
    return reading;
}

ZoneReading StagedMrzReader::readCells(const ZoneCells &cells) const
{
    ZonePosteriors posteriors;
    for (size_t i = 0; i < cells.strips.size(); ++i)
        posteriors.push_back(m_classifier.classify(cells.strips[i].image, cells.rows[i]));
    ZoneReading reading = decodeZone(posteriors, m_settings.decode);
    ocrdebug::say("decode", "%s, doubt %.2g", qPrintable(refusalText(reading.refusal())), reading.doubt());
    return reading;
}
