/*
 * Paints the clear-button icon by hand, a disc with a cross on it, in the colours of the widget's
 * palette, and hands every other standard icon to Fusion.
 */
#include "kelmor_style.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyleFactory>
#include <QWidget>

KelmorStyle::KelmorStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

QIcon KelmorStyle::standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const
{
    if (icon != SP_LineEditClearButton)
        return QProxyStyle::standardIcon(icon, option, widget);
    const QPalette palette = widget ? widget->palette() : QApplication::palette();
    const QColor ink = palette.color(QPalette::PlaceholderText);
    const QColor ground = palette.color(QPalette::Base);
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(QRectF(6, 6, 36, 36));
    // The cross takes the field's background colour, so it looks cut out of the disc: its ends, at
    // 17 and 31, lie well inside the disc's 6 to 42.
    p.setPen(QPen(ground, 4.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(17, 17), QPointF(31, 31));
    p.drawLine(QPointF(31, 17), QPointF(17, 31));
    return QIcon(pixmap);
}
