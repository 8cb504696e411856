#pragma once

#include "autofill_models.h"

#include <QUrl>

// Classifies a page address by its host and path only. Hosts match exactly or as a dot-bounded
// suffix ("evus.gov", "www.evus.gov"), never as a substring.
class PageDetector
{
public:
    static constexpr const char *evusDomain = "evus.gov";
    static constexpr const char *tm30Host = "tm30.immigration.go.th";
    static constexpr const char *tdacHost = "tdac.immigration.go.th";

    static SupportedSite detect(const QUrl &address);
};
