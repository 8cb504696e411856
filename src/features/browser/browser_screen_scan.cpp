#include "browser_screen.h"

#include "app/router.h"
#include "features/profiles/mrz_scan_screen.h"

// The capture path of iOS, macOS and Android: the scan screen returns a profile, or nothing when
// the user went back.
QCoro::Task<std::optional<PassportProfile>> BrowserScreenState::captureWithScanScreen()
{
    auto *scanScreen = new MrzScanScreen(router);
    const QVariant result = co_await router.open(scanScreen);
    if (!result.isValid() || result.metaType() != QMetaType::fromType<PassportProfile>())
        co_return std::nullopt;
    co_return result.value<PassportProfile>();
}
