#pragma once

#include <QString>

// The platform the program behaves as. Normally the one it was built for; KELMOR_TARGET_PLATFORM
// ("windows", "macos", "ios", "android", "linux") overrides it, so the macOS capture path can be
// run and tested on Linux.
enum class TargetPlatform { Windows, MacOS, IOS, Android, Linux, Other };

TargetPlatform currentTargetPlatform();
void setTargetPlatformOverride(TargetPlatform platform);
void clearTargetPlatformOverride();

// iOS and macOS: the Apple engine variant and the scan-screen capture path.
inline bool isApplePlatform(TargetPlatform p)
{
    return p == TargetPlatform::IOS || p == TargetPlatform::MacOS;
}
