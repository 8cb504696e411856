/*
 * Provides the title bar and the base of the screens, which report what the user wants through
 * signals and leave the closing to whoever listens.
 */
#include "screen.h"

#include "ui/translated.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

TitleBar::TitleBar(const QString &title, bool centred, QWidget *parent)
    : QWidget(parent)
    , m_back(new QToolButton(this))
    , m_title(new QLabel(title, this))
    , m_actions(new QHBoxLayout)
{
    setObjectName(QStringLiteral("titleBar"));
    // A QWidget subclass paints a style sheet's background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    // The watcher belongs to m_back, so the captured this is not used after the bar is gone.
    keepTranslated(m_back, [this] { m_back->setToolTip(tr("Back")); });
    m_back->setAutoRaise(true);
    m_back->setIconSize(QSize(22, 22));
    connect(m_back, &QToolButton::clicked, this, &TitleBar::backRequested);
    m_title->setObjectName(QStringLiteral("titleLabel"));
    QFont font = m_title->font();
    font.setPointSizeF(font.pointSizeF() * 1.35);
    m_title->setFont(font);
    m_title->setAlignment(centred ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
    row->addWidget(m_back);
    row->addWidget(m_title, 1);
    row->addLayout(m_actions);
    if (centred) {
        // Balance the back button so the title sits in the middle of the window.
        auto *spacer = new QWidget(this);
        // Read after the icon size is set, as the hint depends on it.
        spacer->setFixedWidth(m_back->sizeHint().width());
        row->addWidget(spacer);
    }
}

void TitleBar::addAction(QWidget *action)
{
    m_actions->addWidget(action);
}

Screen::Screen(QWidget *parent)
    : QWidget(parent)
{
}

// Only asks: m_closed stays as it is, so a second call before it is set emits again.
void Screen::closeWithResult(const QVariant &result)
{
    if (!m_closed)
        Q_EMIT closeRequested(result);
}
