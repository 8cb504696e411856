#include "staged_reader.h"

#include "ocr_debug.h"
#include "refusal_text.h"

namespace {

// Of two readings of one picture: an answer over a refusal, then the more telling refusal (a doubt
// in one field says more than a zone not found), then the more probable zone.
const MrzReading &better(const MrzReading &a, const MrzReading &b)
{
    if (a.answered() != b.answered())
        return a.answered() ? a : b;
    if (a.refusal != b.refusal && !a.answered())
        return int(a.refusal) > int(b.refusal) ? a : b;
    return a.logProbability >= b.logProbability ? a : b;
}

} // namespace

StagedMrzReader::StagedMrzReader(const GlyphClassifier &classifier, StagedReaderSettings settings)
    : m_classifier(classifier)
    , m_settings(std::move(settings))
{
}

MrzReading StagedMrzReader::read(const GrayImage &page) const
{
    MrzReading reading = MrzReading::refused(Refusal::NoZone);
    int zonesRead = 0;
    for (const ZoneCandidate &zone : locateZones(page, m_settings.locate)) {
        if (zonesRead++ == m_settings.zonesRead)
            break;
        const std::optional<ZoneCells> cells
            = segmentZone(rectifyZone(page, zone, m_settings.rectify), m_settings.segment);
        if (!cells) {
            reading = better(reading, MrzReading::refused(Refusal::ZoneUnclear));
            continue;
        }
        // The page may lie either way up: the zone is read both ways.
        reading = better(reading, better(readCells(*cells), readCells(cells->turnedOver())));
        if (reading.answered())
            break;
    }
    return reading;
}

MrzReading StagedMrzReader::readCells(const ZoneCells &cells) const
{
    ZonePosteriors posteriors;
    for (size_t i = 0; i < cells.strips.size(); ++i)
        posteriors.push_back(m_classifier.classify(cells.strips[i].image, cells.rows[i]));
    MrzReading reading = decodePosteriors(posteriors, m_settings.decode);
    ocrdebug::say("decode", "%s, log-probability %.1f", qPrintable(refusalText(reading.refusal)),
        reading.logProbability);
    return reading;
}
