#include "page_detector.h"

SupportedSite PageDetector::detect(const QUrl &address)
{
    const QString host = address.host().toLower();
    const QString path = address.path().toLower();
    // The order matters: a host naming both "tdac" and "visa" is the arrival card.
    if (host.contains(QLatin1String(evusDomain)))
        return SupportedSite::evus;
    if (host.contains(QLatin1String(tm30Host)) && path.contains(QLatin1String("/tm30/")))
        return SupportedSite::tm30;
    if (host.contains(QLatin1String("tdac")))
        return SupportedSite::tdac;
    if (host.contains(QLatin1String("visa")))
        return SupportedSite::genericVisa;
    return SupportedSite::unknown;
}
