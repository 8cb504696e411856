#include "zone_decoder.h"

ZoneReading ZoneReading::refused(Refusal why, QList<FieldReading> fields)
{
    ZoneReading r;
    r.m_refusal = why;
    r.m_fields = std::move(fields);
    return r;
}

ZoneReading ZoneReading::answeredWith(mrz::MrzResult result, QList<FieldReading> fields, double doubt)
{
    ZoneReading r;
    r.m_refusal = Refusal::None;
    r.m_lines = result.lines;
    r.m_result = std::move(result);
    r.m_fields = std::move(fields);
    r.m_doubt = doubt;
    return r;
}

ZoneReading decodeZone(const ZonePosteriors &, const DecodeSettings &, QDate)
{
    return ZoneReading::refused(Refusal::ZoneUnclear);
}
