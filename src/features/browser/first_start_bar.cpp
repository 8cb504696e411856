#include "first_start_bar.h"

#include "ui/translated.h"

#include "features/passport_capture/profile_source_menu.h"
#include "features/profiles/profiles_controller.h"
#include "ui/list_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

FirstStartBar::FirstStartBar(ProfilesController &profiles, QWidget *parent)
    : QFrame(parent)
    , m_profiles(profiles)
{
    setObjectName(QStringLiteral("firstStartBar"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    // The browser's own kind of bar: the highlight's tint, whatever the desktop's theme.
    QPalette tinted = palette();
    const QColor highlight = tinted.color(QPalette::Highlight);
    QColor ground = tinted.color(QPalette::Window);
    ground = QColor::fromRgbF(0.85f * ground.redF() + 0.15f * highlight.redF(),
        0.85f * ground.greenF() + 0.15f * highlight.greenF(),
        0.85f * ground.blueF() + 0.15f * highlight.blueF());
    tinted.setColor(QPalette::Window, ground);
    setPalette(tinted);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 6, 6, 6);
    auto *icon = new QLabel(this);
    icon->setPixmap(listIcon(ListIcon::Info, palette().color(QPalette::WindowText)).pixmap(QSize(20, 20)));
    row->addWidget(icon);
    auto *text = new QLabel(this);
    text->setObjectName(QStringLiteral("firstStartText"));
    text->setWordWrap(true);
    row->addWidget(text, 1);

    auto *add = new QPushButton(this);
    add->setObjectName(QStringLiteral("addTravellerButton"));
    auto *menu = new QMenu(add);
    menu->setObjectName(QStringLiteral("addTravellerMenu"));
    addProfileSourceActions(menu, [this](ProfileSource source) { Q_EMIT createProfileRequested(source); });
    add->setMenu(menu);
    row->addWidget(add);

    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("closeFirstStartButton"));
    close->setAutoRaise(true);
    close->setIcon(listIcon(ListIcon::Close, palette().color(QPalette::WindowText)));
    keepTranslated(this, [text, add, close] {
        text->setText(
            tr("Add a traveller first: Kelmor fills forms from a passport profile, made from a photo "
               "of the passport, its machine-readable lines, or typed by hand."));
        add->setText(tr("Add traveller"));
        add->setAccessibleName(tr("Add traveller"));
        close->setToolTip(tr("Close"));
        close->setAccessibleName(tr("Close"));
    });
    connect(close, &QToolButton::clicked, this, [this] {
        m_dismissed = true;
        updateFromProfiles();
    });
    row->addWidget(close);

    connect(&profiles, &ProfilesController::profilesChanged, this, &FirstStartBar::updateFromProfiles);
    updateFromProfiles();
}

void FirstStartBar::updateFromProfiles()
{
    setVisible(!m_dismissed && m_profiles.profiles().isEmpty());
}
