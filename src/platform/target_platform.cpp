/*
 * Decides which platform the program acts as from three sources, first match winning: an override
 * set in code, the environment variable, then the target compiled for. The override is one
 * process-wide value, so it affects every caller until cleared.
 */
#include "target_platform.h"
#include <QtGlobal>

#include <optional>

namespace {
std::optional<TargetPlatform> &overridden()
{
    static std::optional<TargetPlatform> value;
    return value;
}

TargetPlatform builtFor()
{
#if defined(Q_OS_WIN)
    return TargetPlatform::Windows;
#elif defined(Q_OS_IOS)
    return TargetPlatform::IOS;
#elif defined(Q_OS_MACOS)
    return TargetPlatform::MacOS;
#elif defined(Q_OS_ANDROID)
    // Must come before the Linux test, since Qt defines Q_OS_LINUX on Android too.
    return TargetPlatform::Android;
#elif defined(Q_OS_LINUX)
    return TargetPlatform::Linux;
#else
    return TargetPlatform::Other;
#endif
}

std::optional<TargetPlatform> fromEnvironment()
{
    // Lowercased, so "MacOS" matches "macos". An unset or unknown name matches nothing and the
    // built-for platform applies.
    const QString name = qEnvironmentVariable("KELMOR_TARGET_PLATFORM").toLower();
    if (name == QLatin1String("windows"))
        return TargetPlatform::Windows;
    if (name == QLatin1String("macos"))
        return TargetPlatform::MacOS;
    if (name == QLatin1String("ios"))
        return TargetPlatform::IOS;
    if (name == QLatin1String("android"))
        return TargetPlatform::Android;
    if (name == QLatin1String("linux"))
        return TargetPlatform::Linux;
    return std::nullopt;
}
} // namespace

TargetPlatform currentTargetPlatform()
{
    if (overridden())
        return *overridden();
    if (const auto env = fromEnvironment())
        return *env;
    return builtFor();
}

void setTargetPlatformOverride(TargetPlatform platform)
{
    overridden() = platform;
}

void clearTargetPlatformOverride()
{
    overridden().reset();
}
