#include "capture_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int kSize = 48; // drawn large, shown at 20-24 px

// keepWhenDisabled: the icon looks the same on a disabled button (the busy spinner does).
template<typename Draw> QIcon drawIcon(const QColor &color, Draw draw, bool keepWhenDisabled = true)
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    {
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(color, 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        draw(p);
    }
    QIcon icon;
    icon.addPixmap(pixmap, QIcon::Normal);
    if (keepWhenDisabled)
        icon.addPixmap(pixmap, QIcon::Disabled);
    return icon;
}

} // namespace

namespace captureIcons {

QIcon checkMark(const QColor &color)
{
    return drawIcon(color, [](QPainter &p) {
        p.drawPolyline(QList<QPointF> {{10, 25}, {20, 35}, {38, 14}});
    });
}

QIcon backArrow(const QColor &color)
{
    return drawIcon(color, [](QPainter &p) {
        p.drawLine(QPointF(38, 24), QPointF(11, 24));
        p.drawPolyline(QList<QPointF> {{23, 11}, {10, 24}, {23, 37}});
    });
}

QIcon photoLibrary(const QColor &color)
{
    return drawIcon(
        color,
        [&color](QPainter &p) {
            // A stack of two pictures, the front one with a mountain and a sun.
            p.drawPolyline(QList<QPointF> {{7, 14}, {7, 41}, {34, 41}});
            p.drawRoundedRect(QRectF(13, 7, 28, 28), 3, 3);
            p.drawPolyline(QList<QPointF> {{16, 31}, {24, 22}, {29, 27}, {32, 24}, {38, 31}});
            p.setBrush(color);
            p.drawEllipse(QPointF(33, 15), 2.2, 2.2);
        },
        false);
}

QIcon spinner(const QColor &color, int step)
{
    return drawIcon(color, [step](QPainter &p) {
        const int start = (90 - step * 30) * 16;
        p.drawArc(QRectF(10, 10, 28, 28), start, -270 * 16);
    });
}

} // namespace captureIcons
