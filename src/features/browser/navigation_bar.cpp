/*
 * A toolbar of back, forward and reload buttons and an address field that loads nothing itself:
 * clicks and Enter go out as signals. Page state comes in through setUrl and setHistory. The
 * field's modified flag joins the two directions: typing sets it, Enter clears it, and setUrl
 * leaves a focused field alone while it is set.
 */
#include "navigation_bar.h"

#include "ui/translated.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace {

// The parent owns the button and its style supplies the icon, so the parent must not be null.
QToolButton *iconButton(
    QWidget *parent, const QString &name, const QString &tooltip, QStyle::StandardPixmap icon)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setIconSize(QSize(20, 20));
    button->setIcon(parent->style()->standardIcon(icon));
    return button;
}

} // namespace

NavigationBar::NavigationBar(QWidget *parent)
    : QWidget(parent)
    , m_back(iconButton(this, QStringLiteral("backButton"), QString(), QStyle::SP_ArrowBack))
    , m_forward(iconButton(this, QStringLiteral("forwardButton"), QString(), QStyle::SP_ArrowForward))
    , m_reload(iconButton(this, QStringLiteral("reloadButton"), QString(), QStyle::SP_BrowserReload))
    , m_address(new QLineEdit(this))
{
    setObjectName(QStringLiteral("toolbar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    connect(m_back, &QToolButton::clicked, this, &NavigationBar::backRequested);
    connect(m_forward, &QToolButton::clicked, this, &NavigationBar::forwardRequested);
    connect(m_reload, &QToolButton::clicked, this, &NavigationBar::reloadRequested);
    m_address->setObjectName(QStringLiteral("addressField"));
    keepTranslated(this, [this] {
        for (const auto &[button, tip] : {std::pair {m_back, tr("Back")},
                 std::pair {m_forward, tr("Forward")}, std::pair {m_reload, tr("Reload")}}) {
            button->setToolTip(tip);
            button->setAccessibleName(tip);
        }
        m_address->setPlaceholderText(tr("Search or enter address"));
        m_address->setAccessibleName(tr("Address"));
    });
    m_address->setClearButtonEnabled(true);
    connect(m_address, &QLineEdit::returnPressed, this, [this] {
        // Cleared before the signal, because a slot may call setUrl at once, and a field still
        // focused and marked as modified would refuse the new address.
        m_address->setModified(false);
        Q_EMIT addressEntered(m_address->text());
    });
    row->addWidget(m_back);
    row->addWidget(m_forward);
    row->addWidget(m_reload);
    row->addWidget(m_address, 1);
    setHistory(false, false);
}

QString NavigationBar::addressText() const
{
    return m_address->text();
}

void NavigationBar::setUrl(const QUrl &url)
{
    // Both conditions are needed: a field that has focus but no typing still follows the page, and
    // typed text is given up once the focus has left.
    if (m_address->hasFocus() && m_address->isModified())
        return;
    const QString text = url.toString();
    // Setting the same text again would still drop the user's selection and move the cursor.
    if (m_address->text() == text)
        return;
    // Into an empty field the clear button would fade in, and under a web view every frame of the
    // fade repaints the whole window: at start that holds up the first page for a few frames. The
    // button is put back with the text there, so it shows at once.
    const bool fromEmpty = m_address->text().isEmpty() && !text.isEmpty();
    if (fromEmpty)
        m_address->setClearButtonEnabled(false);
    // setText also clears the modified flag, so an address set here does not count as typed.
    m_address->setText(text);
    if (fromEmpty)
        m_address->setClearButtonEnabled(true);
}

void NavigationBar::setHistory(bool canGoBack, bool canGoForward)
{
    // Kept apart from the buttons, whose isEnabled() would also be false while a parent widget is
    // disabled.
    m_canGoBack = canGoBack;
    m_canGoForward = canGoForward;
    m_back->setEnabled(canGoBack);
    m_forward->setEnabled(canGoForward);
}

void NavigationBar::focusAddress()
{
    m_address->setFocus(Qt::ShortcutFocusReason);
    // Typing now replaces the whole address. Selecting does not mark the text as modified, so
    // setUrl can still change it.
    m_address->selectAll();
}
