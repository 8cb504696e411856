/*
 * Paints small icons from vector shapes and packs each one into a QIcon at five pixel sizes.
 * listIcon() gives draw() a fresh painter for each size, already scaled so that 24 units span the
 * pixmap. draw() starts from a coloured outline pen with no fill, and the branch for the icon
 * changes these where it needs solid shapes. Such changes end with that painter, so no size
 * affects the next.
 */
#include "list_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace {

// Every icon is drawn on a 24-unit grid, like the usual icon fonts, and scaled to the pixmap.
void draw(QPainter &p, ListIcon which, const QColor &color)
{
    // The pen width is in grid units too, so strokes scale with the icon: 2 units are 4 pixels at
    // size 48 and about 1.3 at size 16.
    QPen pen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (which) {
    case ListIcon::CheckCircle: {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(12, 12), 10, 10);
        // The tick is white whatever color is, and has to follow the disc, which would otherwise
        // cover it.
        QPen tick(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(tick);
        p.drawPolyline(QPolygonF({QPointF(7.5, 12.5), QPointF(10.5, 15.5), QPointF(16.5, 9)}));
        break;
    }
    case ListIcon::PersonOutline:
    case ListIcon::Person: {
        // Both figures share one geometry. The filled one drops the pen, so its head has radius 4,
        // while the outline's stroke reaches to 5.
        if (which == ListIcon::Person) {
            p.setPen(Qt::NoPen);
            p.setBrush(color);
        }
        p.drawEllipse(QPointF(12, 8), 4, 4);
        QPainterPath body;
        body.moveTo(4, 20);
        body.cubicTo(4, 15, 8, 14, 12, 14);
        body.cubicTo(16, 14, 20, 15, 20, 20);
        body.closeSubpath();
        p.drawPath(body);
        break;
    }
    case ListIcon::Delete:
        p.drawLine(QPointF(4, 6.5), QPointF(20, 6.5));
        p.drawPolyline(QPolygonF({QPointF(9, 6.5), QPointF(9, 4), QPointF(15, 4), QPointF(15, 6.5)}));
        p.drawPolygon(QPolygonF({QPointF(6, 6.5), QPointF(7, 20), QPointF(17, 20), QPointF(18, 6.5)}));
        p.drawLine(QPointF(10, 10), QPointF(10, 16.5));
        p.drawLine(QPointF(14, 10), QPointF(14, 16.5));
        break;
    case ListIcon::Globe:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawEllipse(QPointF(12, 12), 4, 9);
        p.drawLine(QPointF(3, 12), QPointF(21, 12));
        p.drawLine(QPointF(4.5, 7.5), QPointF(19.5, 7.5));
        p.drawLine(QPointF(4.5, 16.5), QPointF(19.5, 16.5));
        break;
    case ListIcon::ChevronRight:
        p.drawPolyline(QPolygonF({QPointF(9.5, 6), QPointF(15.5, 12), QPointF(9.5, 18)}));
        break;
    case ListIcon::Send:
        p.drawPolygon(QPolygonF({QPointF(3, 4), QPointF(21, 12), QPointF(3, 20), QPointF(5.5, 12)}));
        p.drawLine(QPointF(5.5, 12), QPointF(13, 12));
        break;
    case ListIcon::Chat:
        p.drawEllipse(QPointF(9.5, 9.5), 7, 5.5);
        p.drawEllipse(QPointF(15, 15), 6, 4.5);
        break;
    case ListIcon::QrCode:
        // Each 7-unit square has a 2-unit block at its centre: 2.5 + 2 + 2.5 = 7. fillRect() takes
        // the colour directly, so the brush can stay empty for the outlines.
        for (const QPointF corner : {QPointF(3, 3), QPointF(14, 3), QPointF(3, 14)}) {
            p.drawRect(QRectF(corner, QSizeF(7, 7)));
            p.fillRect(QRectF(corner + QPointF(2.5, 2.5), QSizeF(2, 2)), color);
        }
        p.fillRect(QRectF(14, 14, 3, 3), color);
        p.fillRect(QRectF(18, 18, 3, 3), color);
        p.fillRect(QRectF(18, 14, 3, 2), color);
        p.fillRect(QRectF(14, 19, 2, 2), color);
        break;
    case ListIcon::Info:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(12, 11), QPointF(12, 16.5));
        // Without a pen the dot keeps its radius of 1.3; the 2-unit stroke would make it 2.3.
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(12, 7.5), 1.3, 1.3);
        break;
    case ListIcon::OpenInNew:
        p.drawPolyline(
            QPolygonF({QPointF(11, 4), QPointF(4, 4), QPointF(4, 20), QPointF(20, 20), QPointF(20, 13)}));
        p.drawPolyline(QPolygonF({QPointF(14, 4), QPointF(20, 4), QPointF(20, 10)}));
        p.drawLine(QPointF(20, 4), QPointF(11, 13));
        break;
    case ListIcon::Privacy: {
        QPainterPath shield;
        shield.moveTo(12, 3);
        shield.lineTo(19.5, 6);
        shield.cubicTo(19.5, 13, 17, 18, 12, 21);
        shield.cubicTo(7, 18, 4.5, 13, 4.5, 6);
        shield.closeSubpath();
        p.drawPath(shield);
        p.drawPolyline(QPolygonF({QPointF(9, 12), QPointF(11.2, 14.2), QPointF(15.5, 9.5)}));
        break;
    }
    case ListIcon::Settings: {
        // Eight teeth around a ring, the hole in the middle.
        QPainterPath gear;
        constexpr int kTeeth = 8;
        // Even steps are teeth at radius 10, odd ones gaps at 7.5. Each covers 22.5 degrees: step
        // 0 runs from -11.25 to 11.25, and step 1 starts at that same angle but the smaller
        // radius, so lineTo(from) draws the tooth's side.
        for (int i = 0; i < kTeeth * 2; ++i) {
            const double a0 = (i - 0.5) * M_PI / kTeeth, a1 = (i + 0.5) * M_PI / kTeeth;
            const double r = i % 2 == 0 ? 10.0 : 7.5;
            const QPointF from(12 + r * std::cos(a0), 12 + r * std::sin(a0));
            const QPointF to(12 + r * std::cos(a1), 12 + r * std::sin(a1));
            if (i == 0)
                gear.moveTo(from);
            else
                gear.lineTo(from);
            gear.lineTo(to);
        }
        gear.closeSubpath();
        p.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(gear);
        p.drawEllipse(QPointF(12, 12), 3, 3);
        break;
    }
    case ListIcon::Close:
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    }
}

} // namespace

// The colour is baked into the pixmaps, so another colour needs another icon.
QIcon listIcon(ListIcon which, const QColor &color)
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 24.0, size / 24.0);
        draw(p, which, color);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
