/*
 * Wraps items into lines and reports the height this takes for a given width. One routine,
 * arrange, both measures for heightForWidth and places for setGeometry, so the height promised to
 * the parent and the actual line breaks follow the same rules. The layout owns its items until
 * takeAt hands one out.
 */
#include "flow_layout.h"

#include <QWidget>

FlowLayout::FlowLayout(QWidget *parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent)
    , m_horizontalSpacing(horizontalSpacing)
    , m_verticalSpacing(verticalSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // Ends when takeAt answers null for the emptied list.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int FlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    // An index out of range gives null, which callers walking a layout rely on to stop.
    return m_items.value(index);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    // As narrow as the widest item: every other one moves to a line of its own.
    QSize size;
    // The height is that of the tallest item, not of the wrapped lines; heightForWidth answers for
    // those.
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // All on one line.
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // The gap is added only between items: widths 50 and 30 with a gap of 6 make 86.
        width += (width ? m_horizontalSpacing : 0) + hint.width();
        height = qMax(height, hint.height());
    }
    const QMargins margins = contentsMargins();
    return QSize(width + margins.left() + margins.right(), height + margins.top() + margins.bottom());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect &rect, bool place) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int y = area.y();
    // One line at a time: its items are centred on it, so a caption sits level with the links.
    QList<QPair<QLayoutItem *, QSize>> line;
    int lineWidth = 0;
    int lineHeight = 0;
    const auto endLine = [&] {
        int x = area.x();
        for (const auto &[item, size] : std::as_const(line)) {
            if (place)
                item->setGeometry(QRect(QPoint(x, y + (lineHeight - size.height()) / 2), size));
            x += size.width() + m_horizontalSpacing;
        }
        y += lineHeight + m_verticalSpacing;
        line.clear();
        lineWidth = 0;
        lineHeight = 0;
    };
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        // An item wider than the area is cut to its width and so gets a line to itself.
        const QSize hint = item->sizeHint().boundedTo(QSize(area.width(), QWIDGETSIZE_MAX));
        // With a width of 100 and gaps of 6, items of 50 and 40 share a line (96), and one of 30
        // would reach 132 and starts the next.
        if (!line.isEmpty() && lineWidth + m_horizontalSpacing + hint.width() > area.width())
            endLine();
        lineWidth += (line.isEmpty() ? 0 : m_horizontalSpacing) + hint.width();
        lineHeight = qMax(lineHeight, hint.height());
        line.append({item, hint});
    }
    // Every line closed in the loop is followed by an append, so an empty line here means that no
    // item was visible. y has not moved then, and qMax stops the subtracted gap from making the
    // height negative.
    if (line.isEmpty())
        return qMax(0, y - m_verticalSpacing - rect.y()) + contentsMargins().bottom();
    endLine();
    // endLine adds a gap after the last line too, which is taken off here: two lines of 20 with a
    // gap of 2 bring y to 44, and the height is 42.
    return y - m_verticalSpacing - rect.y() + contentsMargins().bottom();
}
