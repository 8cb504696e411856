#pragma once

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

class PreferencesStore;

// The shared state container: one per application, created in main and handed to every screen.
// Entries are made on first use and live as long as the container; they are destroyed in the
// reverse order of their making, so an entry may hold on to entries it was made from.
class SharedState : public QObject
{
    Q_OBJECT
public:
    // preferences: the store opened at start-up (sharedPreferencesProvider). May be null for a
    // container that no screen reads preferences from; reading it then fails at once.
    explicit SharedState(PreferencesStore *preferences, QObject *parent = nullptr);
    ~SharedState() override;

    // sharedPreferencesProvider. Throws std::logic_error when start-up installed no store.
    PreferencesStore &sharedPreferences() const;

    // The entry called name, made by make on first use.
    template<class T> T &entry(const QByteArray &name, const std::function<std::unique_ptr<T>()> &make)
    {
        for (const auto &e : m_entries) {
            if (e.name == name)
                return *static_cast<T *>(e.object.get());
        }
        std::unique_ptr<T> made = make();
        T *raw = made.get();
        m_entries.push_back(
            {name, std::shared_ptr<void>(made.release(), [](void *p) { delete static_cast<T *>(p); })});
        return *raw;
    }

private:
    struct Entry
    {
        QByteArray name;
        std::shared_ptr<void> object;
    };
    PreferencesStore *m_preferences;
    std::vector<Entry> m_entries;
};
