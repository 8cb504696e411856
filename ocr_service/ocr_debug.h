#pragma once

#include "gray_image.h"

#include <QString>

// The reader's one debug channel. With KELMOR_OCR_DEBUG set, stages say what they found on
// standard error; with KELMOR_OCR_DUMP naming a folder, they also save the pictures they made there.
// Neither ever carries a zone's text: that is a traveller's passport data.
namespace ocrdebug {

bool enabled();

// printf-style, one line, prefixed by the stage's name.
void say(const char *stage, const char *format, ...) __attribute__((format(printf, 2, 3)));

// Saves `image` as NAME.png in the dump folder, when one is set.
void dump(const QString &name, const GrayImage &image);

} // namespace ocrdebug
