#pragma once

#include <QString>

#include <functional>

class QWidget;

// field under a small grey caption, in a box of its own; the caption becomes the field's
// accessible name. caption gives the text in the interface's language, asked again when it changes.
QWidget *captionedField(QWidget *parent, std::function<QString()> caption, QWidget *field);
