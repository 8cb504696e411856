#pragma once

#include "gray_image.h"

#include <QString>

#include <stdexcept>

// A file that is not a picture we can read; what() is one line a person can act on.
class ImageLoadError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Reads a JPEG, PNG or HEIC picture (told apart by content, not by name) as grey levels.
// Throws ImageLoadError for a missing, unreadable, truncated or unsupported file.
GrayImage loadGrayImage(const QString &path);
