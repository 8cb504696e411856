#pragma once

#include <QColor>
#include <QIcon>

// Line icons of the capture screens, drawn so that they read on the black title bars and keep
// their colour when their button is disabled.
namespace captureIcons {

QIcon checkMark(const QColor &color);
QIcon backArrow(const QColor &color);
QIcon photoLibrary(const QColor &color);
// One frame of a busy spinner: an open arc turned by `step` twelfths of a turn.
QIcon spinner(const QColor &color, int step);

} // namespace captureIcons
