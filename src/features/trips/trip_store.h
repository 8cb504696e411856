#pragma once

#include "trip.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

class PreferencesStore;

// The traveller's trips, stored under the preferences key "trips" (one compact JSON text per trip,
// in list order), and the active one's id under "trips.active". An entry that cannot be read is
// kept byte for byte, named on the debug console, and left out of trips(); writes re-encode only
// the trips they change.
class TripStore : public QObject
{
    Q_OBJECT
public:
    static inline const QString storageKey = QStringLiteral("trips");
    static inline const QString activeKey = QStringLiteral("trips.active");

    explicit TripStore(PreferencesStore &preferences, QObject *parent = nullptr);

    const QList<Trip> &trips() const { return m_trips; }
    std::optional<Trip> find(const QString &id) const;
    // The active trip, or none ("No trip", or an id that names no stored trip).
    std::optional<Trip> activeTrip() const;

    // Stores a copy under a new UUID v4 id and completes with it.
    QCoro::Task<Trip> add(Trip trip);
    // Replaces the stored trip with trip's id; false, writing nothing, when there is none.
    QCoro::Task<bool> update(Trip trip);
    // Removes the trip; when it was the active one, no trip is active after.
    QCoro::Task<> remove(QString id);
    // Makes the trip with this id active, or none.
    QCoro::Task<> setActive(std::optional<QString> id);
    // Takes a profile out of every trip's travellers (the profile was deleted).
    QCoro::Task<> forgetTraveller(QString profileId);

Q_SIGNALS:
    void tripsChanged();
    void activeTripChanged();

private:
    struct Stored
    {
        QString text; // empty once the trip has changed
        std::optional<Trip> trip;
        QString problem;
    };
    QList<Stored> readStored() const;
    QCoro::Task<> write(QList<Stored> elements);
    void reload();

    PreferencesStore &m_preferences;
    QList<Trip> m_trips;
};
