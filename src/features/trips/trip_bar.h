#pragma once

#include <QWidget>

#include <optional>

class ActiveProfileId;
class QComboBox;
class QToolButton;
class TripStore;

// The trip beside the profile: a picker of the active trip ("No trip" allowed), a menu to make or
// edit a trip, and "Next traveller", which moves the active profile on to the next of the trip's
// travellers. It follows the trips it shows and only asks for changes.
class TripBar : public QWidget
{
    Q_OBJECT
public:
    TripBar(TripStore &trips, ActiveProfileId &activeProfileId, QWidget *parent = nullptr);

    // The traveller after the active one in the active trip (the first when the active profile is
    // not one of them, wrapping round), or none when the trip has no one else.
    std::optional<QString> nextTraveller() const;

Q_SIGNALS:
    void tripChosen(std::optional<QString> tripId);
    void newTripRequested();
    void editTripRequested();
    void travellerChosen(const QString &profileId);

private:
    void fillPicker();
    void showActiveTrip();

    TripStore &m_trips;
    ActiveProfileId &m_activeProfileId;
    QComboBox *m_picker;
    QToolButton *m_menuButton;
    QAction *m_editAction;
    QToolButton *m_nextButton;
};
