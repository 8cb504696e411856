#include "page_detector.h"

namespace {

// The host itself or one of its sub-domains, never a host that merely contains the name.
bool isOrIsUnder(const QString &host, QLatin1StringView domain)
{
    return host == domain || host.endsWith(QLatin1Char('.') + domain);
}

} // namespace

SupportedSite PageDetector::detect(const QUrl &address)
{
    const QString host = address.host().toLower();
    const QString path = address.path().toLower();
    if (isOrIsUnder(host, QLatin1StringView(evusDomain)))
        return SupportedSite::evus;
    if (host == QLatin1StringView(tm30Host) && path.contains(QLatin1String("/tm30/")))
        return SupportedSite::tm30;
    if (host == QLatin1StringView(tdacHost))
        return SupportedSite::tdac;
    if (host.contains(QLatin1String("visa")))
        return SupportedSite::genericVisa;
    return SupportedSite::unknown;
}
