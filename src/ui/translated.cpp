#include "translated.h"

#include <QEvent>
#include <QObject>

namespace {

// A child of the owner: QWidget hands QEvent::LanguageChange on to all its children.
class LanguageWatcher : public QObject
{
public:
    LanguageWatcher(QObject *owner, std::function<void()> setTexts)
        : QObject(owner)
        , m_setTexts(std::move(setTexts))
    {
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange)
            m_setTexts();
        return QObject::event(event);
    }

private:
    std::function<void()> m_setTexts;
};

} // namespace

void keepTranslated(QObject *owner, std::function<void()> setTexts)
{
    setTexts();
    new LanguageWatcher(owner, std::move(setTexts));
}
