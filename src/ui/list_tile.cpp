/*
 * Builds list rows as buttons whose content is child widgets in a horizontal layout, along with
 * the dividers and the scrolling column for such lists. The labels let the mouse through, so
 * presses and clicks on the text reach the button itself. Hover and press state feed paintEvent(),
 * which draws a shade and a focus frame beneath the children.
 */
#include "list_tile.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QVBoxLayout>

ListTile::ListTile(const QString &title, const QString &subtitle, QWidget *parent)
    : QAbstractButton(parent)
    , m_row(new QHBoxLayout(this))
    , m_title(new QLabel(title, this))
    , m_subtitle(new QLabel(subtitle, this))
{
    // paintEvent() never draws the button's own text, so setting it does not show the title twice.
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_row->setContentsMargins(16, 10, 16, 10);
    m_row->setSpacing(16);

    m_title->setObjectName(QStringLiteral("tileTitle"));
    m_subtitle->setObjectName(QStringLiteral("tileSubtitle"));
    for (QLabel *label : {m_title, m_subtitle}) {
        label->setTextFormat(Qt::PlainText);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The ignored width keeps a long text from widening the tile; the labels take what room
        // the row leaves.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    QPalette muted = m_subtitle->palette();
    QColor secondary = palette().color(QPalette::WindowText);
    secondary.setAlphaF(0.65);
    muted.setColor(QPalette::WindowText, secondary);
    m_subtitle->setPalette(muted);
    m_subtitle->setVisible(!subtitle.isEmpty());

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    m_row->addLayout(texts, 1);
}

void ListTile::setTitle(const QString &title)
{
    setText(title);
    m_title->setText(title);
}

void ListTile::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
}

QLabel *ListTile::iconLabel(const QIcon &icon, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(icon.pixmap(QSize(size, size)));
    // The icon may yield a smaller pixmap than asked for; the fixed size still reserves the same
    // room.
    label->setFixedSize(size, size);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// The earlier widget is deleted at once, so pointers got from leading() before this call are dead
// afterwards; null just empties the place.
void ListTile::setLeading(QWidget *widget)
{
    delete m_leading;
    m_leading = widget;
    if (widget)
        m_row->insertWidget(0, widget, 0, Qt::AlignVCenter);
}

void ListTile::setTrailing(QWidget *widget)
{
    delete m_trailing;
    m_trailing = widget;
    if (widget)
        m_row->addWidget(widget, 0, Qt::AlignVCenter);
}

void ListTile::setDense(bool dense)
{
    // Dense takes 12 pixels off the height: 4 instead of 10 above and below.
    m_row->setContentsMargins(16, dense ? 4 : 10, 16, dense ? 4 : 10);
    updateGeometry();
}

// The button stays enabled, so the texts are not greyed and a mouse click still emits clicked().
void ListTile::setTappable(bool tappable)
{
    m_tappable = tappable;
    setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(tappable ? Qt::StrongFocus : Qt::NoFocus);
    update();
}

QSize ListTile::sizeHint() const
{
    return m_row->sizeHint();
}

void ListTile::paintEvent(QPaintEvent *)
{
    if (!m_tappable)
        return;
    QPainter p(this);
    if (isDown() || m_hovered) {
        QColor shade = palette().color(QPalette::WindowText);
        shade.setAlphaF(isDown() ? 0.12 : 0.06);
        p.fillRect(rect(), shade);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
    }
}

void ListTile::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ListTile::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// The line has no parent yet: the caller owns it until a layout or widget takes it.
QFrame *listDivider()
{
    auto *line = new QFrame;
    line->setObjectName(QStringLiteral("divider"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// A scrolling column under the title bar; returns the column's layout.
QVBoxLayout *scrollingColumn(QWidget *screen)
{
    auto *outer = new QVBoxLayout(screen);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(screen);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *body = new QWidget(scroll);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(0);
    // The body needs its layout before setWidget(); items the caller adds later still show because
    // the resizable scroll area fits the body to them.
    scroll->setWidget(body);
    outer->addWidget(scroll);
    return column;
}
