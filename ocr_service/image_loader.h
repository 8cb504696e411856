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

// Files larger than this are refused before they are read: no passport photo comes near it.
inline constexpr qint64 kMaxImageFileBytes = 64 * 1024 * 1024;

// Reads a JPEG, PNG or HEIC picture (told apart by content, not by name) as grey levels. The path
// is the operating system's bytes, so that any file name works, whatever its encoding.
// Throws ImageLoadError, with one line of text, for a missing, unreadable, oversized, truncated or
// unsupported file. The decoders' own messages never reach standard error. Where `blackInk` is
// given it gets the picture with its coloured print lifted towards the paper (see
// `GrayImage::blackInkLevel`), or nothing for a picture without colour.
GrayImage loadGrayImage(const QByteArray &nativePath, GrayImage *blackInk = nullptr);
