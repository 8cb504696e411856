#pragma once

#include <QString>

class QWidget;

// field under a small grey caption, in a box of its own; the caption becomes the field's
// accessible name.
QWidget *captionedField(QWidget *parent, const QString &caption, QWidget *field);
