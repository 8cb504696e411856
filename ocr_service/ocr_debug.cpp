/*
 * Writes debug lines to standard error and saves pictures, each switched on by its own environment
 * variable.
 */
#include "ocr_debug.h"

#include <QDir>

#include <cstdarg>
#include <cstdio>

namespace ocrdebug {

bool enabled()
{
    // Read once, at the first call; setting the variable later changes nothing.
    static const bool on = qEnvironmentVariableIsSet("KELMOR_OCR_DEBUG");
    return on;
}

void say(const char *stage, const char *format, ...)
{
    if (!enabled())
        return;
    // vsnprintf cuts a longer message to 511 characters.
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::fprintf(stderr, "kelmor-ocr: %s: %s\n", stage, line);
}

void dump(const QString &name, const GrayImage &image)
{
    static const QString folder = qEnvironmentVariable("KELMOR_OCR_DUMP");
    if (folder.isEmpty() || image.isEmpty())
        return;
    image.toQImage().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace ocrdebug
