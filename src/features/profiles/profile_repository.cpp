#include "profile_repository.h"

#include "platform/debug_console.h"
#include "platform/preferences_store.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

namespace {

// One element of the stored list: its text, and the profile it decodes to. An element that does
// not decode keeps its text and is written back unchanged, so that nothing the program cannot
// read is ever lost by a later write of the list. A profile that an operation leaves alone keeps
// its text too (members a later version added, say); a changed or new one has no text and is
// encoded afresh.
struct StoredElement
{
    QString text; // empty once the profile has changed
    std::optional<PassportProfile> profile;
    QString problem; // why it does not decode, without any of its content
};

StoredElement decode(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return {text, std::nullopt, QStringLiteral("it is not JSON (%1)").arg(error.errorString())};
    if (!doc.isObject())
        return {text, std::nullopt, QStringLiteral("it is not a JSON object")};
    try {
        return {text, PassportProfile::fromJson(doc.object()), {}};
    } catch (const ProfileFormatError &e) {
        return {text, std::nullopt, QString::fromStdString(e.what())};
    }
}

QList<StoredElement> readStored(const PreferencesStore &preferences)
{
    const QString &key = SharedPrefsProfileRepository::storageKey;
    QList<StoredElement> elements;
    if (const auto list = preferences.getStringList(key)) {
        elements.reserve(list->size());
        for (const QString &text : *list)
            elements.append(decode(text));
    } else if (const auto text = preferences.getString(key)) {
        // A plain text where the list belongs: kept as the list's first element.
        elements.append({*text, std::nullopt, QStringLiteral("the stored value is not a list")});
    }
    return elements;
}

QStringList encode(const QList<StoredElement> &elements)
{
    QStringList texts;
    texts.reserve(elements.size());
    for (const StoredElement &e : elements)
        texts << (e.profile && e.text.isEmpty() ? QString::fromUtf8(e.profile->toCompactJson()) : e.text);
    return texts;
}

StoredElement stored(const PassportProfile &profile)
{
    return {QString(), profile, {}};
}

} // namespace

// The lists handed to the store are named locals: temporaries inside a co_await expression are not
// safe with g++ 12.

SharedPrefsProfileRepository::SharedPrefsProfileRepository(PreferencesStore &preferences)
    : preferences(preferences)
{
}

QList<PassportProfile> SharedPrefsProfileRepository::load() const
{
    QList<PassportProfile> profiles;
    const QList<StoredElement> elements = readStored(preferences);
    for (qsizetype i = 0; i < elements.size(); ++i) {
        if (elements[i].profile)
            profiles.append(*elements[i].profile);
        else
            DebugConsole::print(
                QStringLiteral("Kelmor: skipped stored profile %1 of %2, which cannot be read and is "
                               "kept unchanged: %3")
                    .arg(i + 1)
                    .arg(elements.size())
                    .arg(elements[i].problem));
    }
    return profiles;
}

ProfileRepository::StoredIds ProfileRepository::storedIds() const
{
    StoredIds stored;
    for (const PassportProfile &profile : load())
        stored.ids << profile.id;
    return stored;
}

ProfileRepository::StoredIds SharedPrefsProfileRepository::storedIds() const
{
    StoredIds stored;
    for (const StoredElement &element : readStored(preferences)) {
        if (element.profile) {
            stored.ids << element.profile->id;
            continue;
        }
        // An entry that no longer reads as a profile may still say whose it is.
        const QJsonValue id = QJsonDocument::fromJson(element.text.toUtf8()).object().value(u"id");
        if (id.isString() && !id.toString().isEmpty())
            stored.ids << id.toString();
        else
            stored.complete = false;
    }
    return stored;
}

QCoro::Task<PassportProfile> SharedPrefsProfileRepository::add(PassportProfile profile)
{
    profile.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QList<StoredElement> elements = readStored(preferences);
    elements.append(stored(profile));
    const QStringList texts = encode(elements);
    co_await preferences.setStringList(storageKey, texts);
    co_return profile;
}

QCoro::Task<> SharedPrefsProfileRepository::remove(QString id)
{
    QList<StoredElement> elements = readStored(preferences);
    elements.removeIf([&id](const StoredElement &e) { return e.profile && e.profile->id == id; });
    const QStringList texts = encode(elements);
    co_await preferences.setStringList(storageKey, texts);
}

QCoro::Task<> SharedPrefsProfileRepository::addPhoneNumber(QString profileId, QString phone)
{
    const QString number = phone.trimmed();
    if (number.isEmpty())
        co_return;
    QList<StoredElement> elements = readStored(preferences);
    const auto it = std::find_if(elements.begin(), elements.end(),
        [&profileId](const StoredElement &e) { return e.profile && e.profile->id == profileId; });
    if (it == elements.end())
        co_return;
    QStringList cleaned;
    for (const QString &stored : std::as_const(it->profile->phoneNumbers)) {
        if (const QString trimmed = stored.trimmed(); !trimmed.isEmpty())
            cleaned << trimmed;
    }
    if (cleaned.contains(number))
        co_return;
    cleaned << number;
    it->profile->phoneNumbers = cleaned;
    it->text.clear();
    const QStringList texts = encode(elements);
    co_await preferences.setStringList(storageKey, texts);
}

QCoro::Task<bool> SharedPrefsProfileRepository::update(PassportProfile profile)
{
    QList<StoredElement> elements = readStored(preferences);
    const auto it = std::find_if(elements.begin(), elements.end(),
        [&profile](const StoredElement &e) { return e.profile && e.profile->id == profile.id; });
    if (it == elements.end())
        co_return false;
    *it = stored(profile);
    const QStringList texts = encode(elements);
    co_await preferences.setStringList(storageKey, texts);
    co_return true;
}

QCoro::Task<> SharedPrefsProfileRepository::save(QList<PassportProfile> profiles)
{
    // The given profiles take the places of the readable elements, in order; elements that cannot
    // be read stay where they are, and profiles beyond the readable places are appended.
    QList<StoredElement> elements = readStored(preferences);
    QList<StoredElement> merged;
    qsizetype next = 0;
    for (const StoredElement &e : std::as_const(elements)) {
        if (!e.profile)
            merged.append(e);
        else if (next < profiles.size())
            merged.append(stored(profiles[next++]));
    }
    for (; next < profiles.size(); ++next)
        merged.append(stored(profiles[next]));
    const QStringList texts = encode(merged);
    co_await preferences.setStringList(storageKey, texts);
}
