#pragma once

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;

// A date typed as YYYY-MM-DD, or picked from a calendar that the button at its end opens. The
// text is what counts: it may be empty or not a date while the user types.
class DateField : public QLineEdit
{
    Q_OBJECT
public:
    explicit DateField(QWidget *parent = nullptr);

    // Opens the calendar under the field, on the field's date (else the default date).
    void showCalendar();
    // Where the calendar opens while the field holds no date: today unless set (a date of birth
    // opens some thirty years back, not on today).
    void setDefaultDate(QDate date) { m_defaultDate = date; }
    QCalendarWidget *calendar() const { return m_calendar; }

private:
    QWidget *m_popup;
    QCalendarWidget *m_calendar;
    QDate m_defaultDate;
};
