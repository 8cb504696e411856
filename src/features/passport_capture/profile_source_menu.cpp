/*
 * Fills a menu with one action per profile source and reports the triggered one through a
 * callback.
 */
#include "profile_source_menu.h"

#include "ui/translated.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

void addProfileSourceActions(QMenu *menu, const std::function<void(ProfileSource)> &chosen)
{
    // QT_TRANSLATE_NOOP only marks the text for extraction; the lookup happens in the callback
    // below, under the same context name.
    for (const auto &[source, name, text] : {
             std::tuple {ProfileSource::PassportPhoto, "fromPhotoAction",
                 QT_TRANSLATE_NOOP("ProfileSourceMenu", "From a passport photo…")},
             std::tuple {ProfileSource::ByHand, "byHandAction",
                 QT_TRANSLATE_NOOP("ProfileSourceMenu", "Enter by hand…")},
             std::tuple {ProfileSource::MrzLines, "mrzLinesAction",
                 QT_TRANSLATE_NOOP("ProfileSourceMenu", "Paste the MRZ lines…")},
         }) {
        QAction *action = menu->addAction(QString());
        action->setObjectName(QLatin1String(name));
        // A menu that stays (under a button) follows the interface language.
        keepTranslated(menu, [action, text = text] {
            action->setText(QCoreApplication::translate("ProfileSourceMenu", text));
        });
        // `chosen` is captured by copy, so the caller's function object need not outlive this
        // call.
        QObject::connect(action, &QAction::triggered, menu, [chosen, source = source] { chosen(source); });
    }
}
