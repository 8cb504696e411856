/*
 * Shows the active trip and offers the step to its next traveller. The bar keeps no copy of the
 * trips or of the active profile: it reads both from the store and the ActiveProfileId whenever
 * they signal a change. What the user does leaves as a signal, and the picker and button come to
 * match again once the receiver has changed that shared state.
 */
#include "trip_bar.h"

#include "ui/translated.h"

#include "features/profiles/profiles_controller.h"
#include "trip_store.h"
#include "ui/list_icons.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

TripBar::TripBar(TripStore &trips, ActiveProfileId &activeProfileId, QWidget *parent)
    : QWidget(parent)
    , m_trips(trips)
    , m_activeProfileId(activeProfileId)
    , m_picker(new QComboBox(this))
    , m_menuButton(new QToolButton(this))
    , m_editAction(nullptr)
    , m_nextButton(new QToolButton(this))
{
    setObjectName(QStringLiteral("tripBar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(this);
    label->setBuddy(m_picker);
    m_picker->setObjectName(QStringLiteral("tripPicker"));
    // The width follows the ten characters set below and not the longest trip name, so a long name
    // can't stretch the bar.
    m_picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_picker->setMinimumContentsLength(10);
    // activated fires for a choice by the user, not for setCurrentIndex. With currentIndexChanged,
    // refilling the picker would send tripChosen as if the user had picked something.
    connect(m_picker, &QComboBox::activated, this, [this](int index) {
        // "No trip" carries an empty id, which leaves here as nullopt.
        const QString id = m_picker->itemData(index).toString();
        Q_EMIT tripChosen(id.isEmpty() ? std::nullopt : std::optional(id));
    });

    auto *menu = new QMenu(m_menuButton);
    menu->setObjectName(QStringLiteral("tripMenu"));
    QAction *add = menu->addAction(QString());
    add->setObjectName(QStringLiteral("newTripAction"));
    connect(add, &QAction::triggered, this, &TripBar::newTripRequested);
    m_editAction = menu->addAction(QString());
    m_editAction->setObjectName(QStringLiteral("editTripAction"));
    connect(m_editAction, &QAction::triggered, this, &TripBar::editTripRequested);
    m_menuButton->setObjectName(QStringLiteral("tripMenuButton"));
    m_menuButton->setMenu(menu);
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setAutoRaise(true);
    m_menuButton->setIcon(listIcon(ListIcon::ChevronRight, palette().color(QPalette::ButtonText)));

    m_nextButton->setObjectName(QStringLiteral("nextTravellerButton"));
    // The next traveller is worked out at the click, so it fits the trip and profile active at
    // that moment.
    connect(m_nextButton, &QToolButton::clicked, this, [this] {
        if (const auto next = nextTraveller())
            Q_EMIT travellerChosen(*next);
    });

    row->addWidget(label);
    row->addWidget(m_picker);
    row->addWidget(m_menuButton);
    row->addWidget(m_nextButton);

    connect(&trips, &TripStore::tripsChanged, this, &TripBar::fillPicker);
    connect(&trips, &TripStore::activeTripChanged, this, &TripBar::showActiveTrip);
    connect(&activeProfileId, &ActiveProfileId::activeProfileChanged, this, &TripBar::showActiveTrip);
    // The texts are set in one function that can run again for another language; the label and the
    // actions start out empty. The picker is refilled too, as its first item is a translated text.
    keepTranslated(this, [this, label, add] {
        label->setText(tr("Trip"));
        m_picker->setAccessibleName(tr("Trip"));
        add->setText(tr("New trip…"));
        m_editAction->setText(tr("Edit trip…"));
        m_menuButton->setToolTip(tr("New or edit trip"));
        m_menuButton->setAccessibleName(tr("New or edit trip"));
        m_nextButton->setText(tr("Next traveller"));
        m_nextButton->setAccessibleName(tr("Next traveller"));
        m_nextButton->setToolTip(tr("Switch to the trip's next traveller"));
        fillPicker(); // "No trip"
    });
}

// Clearing the picker also loses its selection, so showActiveTrip has to come last.
void TripBar::fillPicker()
{
    m_picker->clear();
    m_picker->addItem(tr("No trip"), QString());
    for (const Trip &trip : m_trips.trips())
        m_picker->addItem(trip.name, trip.id);
    showActiveTrip();
}

void TripBar::showActiveTrip()
{
    const std::optional<Trip> active = m_trips.activeTrip();
    // findData gives -1 for a trip that isn't in the list; max turns that into 0, the "No trip"
    // row.
    m_picker->setCurrentIndex(active ? std::max(0, m_picker->findData(active->id)) : 0);
    m_editAction->setEnabled(active.has_value());
    // With fewer than two travellers there is no one to move between, and the button is hidden.
    m_nextButton->setVisible(active && active->travellerIds.size() > 1);
    m_nextButton->setEnabled(nextTraveller().has_value());
}

std::optional<QString> TripBar::nextTraveller() const
{
    const std::optional<Trip> active = m_trips.activeTrip();
    if (!active || active->travellerIds.isEmpty())
        return std::nullopt;
    const QStringList &ids = active->travellerIds;
    const std::optional<QString> current = m_activeProfileId.value();
    // -1 stands both for no active profile and for one that isn't travelling; either way the
    // answer is the first traveller.
    const qsizetype at = current ? ids.indexOf(*current) : -1;
    if (at < 0)
        return ids.first();
    // Tested after the case above, so a lone traveller is still offered while another profile is
    // active, but not once they are active themselves.
    if (ids.size() < 2)
        return std::nullopt;
    // Wraps round: with three travellers and the last active, (2 + 1) % 3 is 0, the first again.
    return ids.at((at + 1) % ids.size());
}
