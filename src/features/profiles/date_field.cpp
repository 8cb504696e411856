/*
 * A line edit with a trailing button that opens a calendar popup. showCalendar takes the starting
 * date from the text and places the popup; a picked day is written back as ISO text, so the text
 * remains the only stored value.
 */
#include "date_field.h"

#include "profile_field_rules.h"

#include <QAction>
#include <QCalendarWidget>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QIcon calendarIcon(const QColor &colour)
{
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 3.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(7, 10, 34, 31), 4, 4);
    p.drawLine(QPointF(7, 19), QPointF(41, 19));
    p.drawLine(QPointF(16, 5), QPointF(16, 13));
    p.drawLine(QPointF(32, 5), QPointF(32, 13));
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // Six squares, in columns starting at x 13, 22 and 31 and rows at y 24 and 32.
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column)
            p.drawRect(QRectF(13 + column * 9, 24 + row * 8, 5, 5));
    }
    return QIcon(pixmap);
}

} // namespace

DateField::DateField(QWidget *parent)
    : QLineEdit(parent)
    , m_popup(new QWidget(this, Qt::Popup))
    , m_calendar(new QCalendarWidget(m_popup))
{
    setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
    setMaxLength(10);
    QAction *open = addAction(calendarIcon(palette().color(QPalette::PlaceholderText)), TrailingPosition);
    open->setText(tr("Choose a date"));
    open->setToolTip(tr("Choose a date"));
    connect(open, &QAction::triggered, this, &DateField::showCalendar);

    m_popup->setObjectName(QStringLiteral("calendarPopup"));
    auto *column = new QVBoxLayout(m_popup);
    column->setContentsMargins(1, 1, 1, 1);
    column->addWidget(m_calendar);
    m_calendar->setGridVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    connect(m_calendar, &QCalendarWidget::clicked, this, [this](QDate date) {
        m_popup->hide();
        // setText emits textChanged but not textEdited, so code that must notice a picked date has
        // to listen to the former.
        setText(date.toString(Qt::ISODate));
        setFocus(Qt::PopupFocusReason);
    });
    // Enter or a double click on a day is forwarded to clicked and so runs the same handler.
    connect(m_calendar, &QCalendarWidget::activated, m_calendar, &QCalendarWidget::clicked);
}

void DateField::showCalendar()
{
    const QDate fallback = m_defaultDate.isValid() ? m_defaultDate : QDate::currentDate();
    m_calendar->setSelectedDate(ProfileFieldRules::parseDate(text()).value_or(fallback));
    // The popup needs its final size here, since its width decides the position below.
    m_popup->adjustSize();
    // The right edges line up unless the popup is wider than the field. A 300 pixel field and a
    // 260 pixel popup give an offset of 40; a 200 pixel field would give -60, which is raised to
    // the field's left edge.
    QPoint at = mapToGlobal(QPoint(width() - m_popup->width(), height()));
    at.setX(std::max(at.x(), mapToGlobal(QPoint(0, 0)).x()));
    m_popup->move(at);
    m_popup->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}
