#include "browser_screen.h"

// Placeholder until the scan screen lands: nothing is captured.
QCoro::Task<std::optional<PassportProfile>> BrowserScreenState::captureWithScanScreen()
{
    co_return std::nullopt;
}
