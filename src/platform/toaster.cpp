/*
 * Shows one message at a time in a label laid over a window. Showing a message starts a
 * single-shot timer; its timeout hides the label and shows the next queued text, if there is one.
 * An event filter on the window repositions the label when the window is resized.
 */
#include "toaster.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>

Toaster::Toaster(QWidget *window)
    : QObject(window)
    , m_window(window)
    , m_label(new QLabel(window))
{
    setObjectName(QStringLiteral("toaster"));
    m_label->setObjectName(QStringLiteral("toast"));
    // Messages carry page-supplied text (host names, user names): never markup.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setStyleSheet(
        QStringLiteral("QLabel#toast { background: #323232; color: #f5f5f5; border-radius: 6px;"
                       " padding: 10px 18px; font-size: 10pt; }"));
    m_label->hide();
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &Toaster::dismiss);
    window->installEventFilter(this);
}

Toaster &Toaster::of(QWidget *widget)
{
    QWidget *window = widget->window();
    // The object name set in the constructor is the key here: changing it in one place would make
    // a second toaster per window.
    if (auto *existing = window->findChild<Toaster *>(QStringLiteral("toaster"), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new Toaster(window);
}

void Toaster::replace(const QString &text)
{
    // The queue is left alone, so waiting messages still follow this one.
    m_timer.stop();
    show(text);
}

void Toaster::enqueue(const QString &text)
{
    // A label in a hidden window counts as not visible while its time still runs; the timer check
    // keeps that message from being overwritten.
    if (m_label->isVisible() || m_timer.isActive())
        m_queue.enqueue(text);
    else
        show(text);
}

QString Toaster::current() const
{
    return m_label->isVisible() ? m_label->text() : QString();
}

void Toaster::show(const QString &text)
{
    m_label->setText(text);
    place();
    m_label->show();
    m_label->raise();
    m_timer.start(displayMs);
    Q_EMIT toastShown(text);
}

void Toaster::dismiss()
{
    m_label->hide();
    if (!m_queue.isEmpty())
        show(m_queue.dequeue());
}

void Toaster::place()
{
    if (!m_window)
        return;
    // A window 800 wide allows 560, one 400 wide allows 360, and one 100 wide gives 60, raised to
    // 120. The limit must be set before adjustSize, which wraps the text to it.
    const int maxWidth = qMin(560, m_window->width() - 40);
    m_label->setMaximumWidth(qMax(120, maxWidth));
    m_label->adjustSize();
    const QSize size = m_label->size();
    m_label->move((m_window->width() - size.width()) / 2, m_window->height() - size.height() - 24);
}

bool Toaster::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        place();
    return QObject::eventFilter(watched, event);
}
