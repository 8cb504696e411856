/*
 * Takes shared entries down newest first and refuses to hand out a missing store.
 */
#include "shared_state.h"

SharedState::SharedState(PreferencesStore *preferences, QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
{
}

SharedState::~SharedState()
{
    // Popped by hand because std::vector leaves its own destruction order open.
    while (!m_entries.empty())
        m_entries.pop_back();
}

PreferencesStore &SharedState::sharedPreferences() const
{
    if (!m_preferences)
        throw std::logic_error(
            "sharedPreferencesProvider was read before start-up installed the preferences store");
    return *m_preferences;
}
