#pragma once

#include <functional>

class QObject;

// Calls `setTexts` now and again whenever the interface language changes, for as long as `owner`
// lives. Widgets that stay open set their texts through it, so a language chosen in the settings
// shows at once in every open window. `owner` is a widget (or an object a widget owns): the change
// reaches it from its window.
void keepTranslated(QObject *owner, std::function<void()> setTexts);
