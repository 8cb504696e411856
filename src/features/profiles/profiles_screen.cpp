/*
 * Lists the stored profiles as tiles in a scrolling column, with a browser button floating over
 * the lower right corner. A tap on a tile or its delete button only asks the shared state to
 * change; the signals of that state then lead to rebuild(), which replaces all the tiles.
 */
#include "profiles_screen.h"

#include "app/app_context.h"
#include "app/router.h"
#include "passport_validity.h"
#include "profiles_controller.h"
#include "ui/list_icons.h"
#include "ui/list_tile.h"
#include "ui/ui_task.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

ProfilesScreen::ProfilesScreen(AppContext &context, Router &router, QWidget *parent)
    : Screen(parent)
    , m_context(context)
    , m_router(router)
{
    setObjectName(QStringLiteral("profilesScreen"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *body = new QWidget(scroll);
    m_list = new QVBoxLayout(body);
    m_list->setContentsMargins(0, 8, 0, 88); // room below the last item for the floating button
    m_list->setSpacing(0);
    // This stretch pushes the tiles to the top and stays the last item of the list; rebuild()
    // relies on it being there.
    m_list->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll);

    // A child of the screen that is in no layout, so it can float over the list;
    // placeOpenBrowserButton() gives it its place.
    m_openBrowser = new QPushButton(
        listIcon(ListIcon::Globe, palette().color(QPalette::ButtonText)), tr("Open Browser"), this);
    m_openBrowser->setObjectName(QStringLiteral("openBrowserButton"));
    m_openBrowser->setMinimumSize(180, 48);
    m_openBrowser->setIconSize(QSize(22, 22));
    m_openBrowser->setCursor(Qt::PointingHandCursor);
    connect(m_openBrowser, &QPushButton::clicked, this, [this] { m_router.push(QStringLiteral("/")); });

    connect(&m_context.profiles(), &ProfilesController::profilesChanged, this, &ProfilesScreen::rebuild);
    connect(
        &m_context.activeProfileId(), &ActiveProfileId::activeProfileChanged, this, &ProfilesScreen::rebuild);
    // The signals report later changes only, so the first filling is done here.
    rebuild();
}

void ProfilesScreen::rebuild()
{
    // The old items go later: the tap that changed the state may still be inside one of them.
    while (m_list->count() > 1) {
        // Taking an item out hands over the layout item but leaves its widget alive, so the two
        // are disposed of separately. Everything before the stretch holds a widget, which is why
        // the pointer is used without a test.
        QLayoutItem *item = m_list->takeAt(0);
        QWidget *old = item->widget();
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
        delete item;
    }
    const std::optional<QString> activeId = m_context.activeProfileId().value();
    const QColor iconColour = palette().color(QPalette::WindowText);
    const QColor activeColour = palette().color(QPalette::Highlight);
    int row = 0;
    for (const PassportProfile &profile : m_context.profiles().profiles()) {
        // With no active id, or one that is not in the list, no tile is marked.
        const bool active = activeId && profile.id == *activeId;
        auto *tile = new ListTile(profile.displayName(),
            PassportValidity::withBadge(profile.givenName + QLatin1Char(' ') + profile.surname
                    + QStringLiteral(" \u2022 ") + profile.nationality,
                profile));
        tile->setObjectName(QStringLiteral("profileItem"));
        tile->setProperty("profileId", profile.id);
        tile->setProperty("active", active);
        tile->setLeading(ListTile::iconLabel(active ? listIcon(ListIcon::CheckCircle, activeColour)
                                                    : listIcon(ListIcon::PersonOutline, iconColour),
            24));

        auto *remove = new QToolButton;
        remove->setObjectName(QStringLiteral("deleteProfileButton"));
        remove->setIcon(listIcon(ListIcon::Delete, iconColour));
        remove->setIconSize(QSize(22, 22));
        remove->setAutoRaise(true);
        remove->setToolTip(tr("Delete"));
        tile->setTrailing(remove);

        // The handlers run long after this loop, when the list that profile refers to may have
        // been replaced, so they capture a copy of the id.
        const QString id = profile.id;
        // Started without confirmation: the item goes when the list is replaced.
        connect(remove, &QToolButton::clicked, this,
            [this, id] { runFromUi(m_context.removeProfile(id), this); });
        connect(tile, &ListTile::clicked, this, [this, id] { m_context.activeProfileId().set(id); });
        // Counting up from 0 keeps the stored order and leaves the stretch behind the last tile.
        m_list->insertWidget(row++, tile);
    }
}

void ProfilesScreen::resizeEvent(QResizeEvent *event)
{
    // No layout moves the button, so it has to be placed again after each change of size.
    Screen::resizeEvent(event);
    placeOpenBrowserButton();
}

void ProfilesScreen::placeOpenBrowserButton()
{
    // A long translated label may widen the button, but it does not shrink below its minimum: a
    // hint of 150 by 30 gives 180 by 48, one of 210 by 30 gives 210 by 48.
    const QSize size = m_openBrowser->sizeHint().expandedTo(m_openBrowser->minimumSize());
    m_openBrowser->resize(size);
    // Keeps 16 pixels to the right and bottom edges: in a screen 400 wide, a button of 180 starts
    // at 204.
    m_openBrowser->move(width() - size.width() - 16, height() - size.height() - 16);
    m_openBrowser->raise();
}
