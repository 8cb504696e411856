/*
 * Keeps the trips in the preferences as a list of JSON texts and serves reads from a copy in
 * memory. Each change reads the stored list afresh, alters the elements it concerns and hands the
 * whole list to write(), which stores it, refreshes the copy and then signals. Elements that
 * cannot be read travel through this cycle with their text intact, so a change to one trip does
 * not lose another.
 */
#include "trip_store.h"

#include "platform/debug_console.h"
#include "platform/preferences_store.h"

#include <QJsonDocument>
#include <QUuid>

#include <algorithm>

TripStore::TripStore(PreferencesStore &preferences, QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
{
    // Unreadable elements are reported here and not in reload(), which runs after each write and
    // would repeat the same lines every time.
    const QList<Stored> elements = readStored();
    for (qsizetype i = 0; i < elements.size(); ++i) {
        if (!elements[i].trip)
            DebugConsole::print(
                QStringLiteral("Kelmor: skipped stored trip %1 of %2, which cannot be read and "
                               "is kept unchanged: %3")
                    .arg(i + 1)
                    .arg(elements.size())
                    .arg(elements[i].problem));
    }
    reload();
}

// Gives one element per stored entry, in stored order, so that writing the result back keeps the
// positions. An element has either a trip or a problem, and its original text in both cases.
QList<TripStore::Stored> TripStore::readStored() const
{
    QList<Stored> elements;
    const std::optional<QStringList> list = m_preferences.getStringList(storageKey);
    if (!list) {
        // A plain text where the list belongs is kept as the list's first element.
        if (const auto text = m_preferences.getString(storageKey))
            elements.append({*text, std::nullopt, QStringLiteral("the stored value is not a list")});
        return elements;
    }
    for (const QString &text : *list) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError) {
            elements.append(
                {text, std::nullopt, QStringLiteral("it is not JSON (%1)").arg(error.errorString())});
            continue;
        }
        if (!doc.isObject()) {
            elements.append({text, std::nullopt, QStringLiteral("it is not a JSON object")});
            continue;
        }
        try {
            // The text is kept beside the parsed trip so that write() can put back the same bytes
            // for a trip nobody changed.
            elements.append({text, Trip::fromJson(doc.object()), {}});
        } catch (const TripFormatError &e) {
            elements.append({text, std::nullopt, QString::fromStdString(e.what())});
        }
    }
    return elements;
}

void TripStore::reload()
{
    m_trips.clear();
    for (const Stored &e : readStored()) {
        if (e.trip)
            m_trips.append(*e.trip);
    }
}

// The list is taken by value because the coroutine may be suspended while storing and must own
// what it works on.
QCoro::Task<> TripStore::write(QList<Stored> elements)
{
    QStringList texts;
    // An empty text marks a trip that is new or changed and has to be encoded; everything else
    // goes back as it was read.
    for (const Stored &e : std::as_const(elements))
        texts << (e.trip && e.text.isEmpty() ? QString::fromUtf8(e.trip->toCompactJson()) : e.text);
    co_await m_preferences.setStringList(storageKey, texts);
    // The copy is refreshed before the signal, so a slot that calls trips() or find() sees the new
    // state.
    reload();
    Q_EMIT tripsChanged();
}

std::optional<Trip> TripStore::find(const QString &id) const
{
    for (const Trip &t : m_trips) {
        if (t.id == id)
            return t;
    }
    return std::nullopt;
}

std::optional<Trip> TripStore::activeTrip() const
{
    const std::optional<QString> id = m_preferences.getString(activeKey);
    return id ? find(*id) : std::nullopt;
}

QCoro::Task<Trip> TripStore::add(Trip trip)
{
    // Any id the caller had set is replaced, so adding a copy of a stored trip does not clash with
    // it.
    trip.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QList<Stored> elements = readStored();
    elements.append({QString(), trip, {}});
    co_await write(std::move(elements));
    co_return trip;
}

QCoro::Task<bool> TripStore::update(Trip trip)
{
    QList<Stored> elements = readStored();
    // Unreadable elements have no trip to compare and are passed over, even if their text contains
    // the id.
    const auto it = std::find_if(elements.begin(), elements.end(),
        [&trip](const Stored &e) { return e.trip && e.trip->id == trip.id; });
    if (it == elements.end())
        co_return false;
    *it = {QString(), trip, {}};
    co_await write(std::move(elements));
    // The active id stays the same here, but what it stands for has changed, so listeners are
    // told. With no active id the comparison is false.
    if (m_preferences.getString(activeKey) == trip.id)
        Q_EMIT activeTripChanged();
    co_return true;
}

QCoro::Task<> TripStore::remove(QString id)
{
    QList<Stored> elements = readStored();
    elements.removeIf([&id](const Stored &e) { return e.trip && e.trip->id == id; });
    co_await write(std::move(elements));
    // Cleared only after the trip is gone from the list; until then activeTrip() already answers
    // none, because find() no longer knows the id.
    if (m_preferences.getString(activeKey) == id)
        co_await setActive(std::nullopt);
}

QCoro::Task<> TripStore::setActive(std::optional<QString> id)
{
    // Choosing what is already active, or none when none is, neither writes nor signals. The id is
    // not checked against the stored trips.
    if (m_preferences.getString(activeKey) == id)
        co_return;
    if (id)
        co_await m_preferences.setString(activeKey, *id);
    else
        co_await m_preferences.remove(activeKey);
    Q_EMIT activeTripChanged();
}

QCoro::Task<> TripStore::forgetTraveller(QString profileId)
{
    QList<Stored> elements = readStored();
    bool changed = false;
    for (Stored &e : elements) {
        if (e.trip && e.trip->travellerIds.removeAll(profileId) > 0) {
            // Clearing the text makes write() encode this trip again; without it the old text,
            // still naming the traveller, would be stored.
            e.text.clear();
            changed = true;
        }
    }
    // A profile that is in no trip causes no write and no tripsChanged().
    if (changed)
        co_await write(std::move(elements));
}
