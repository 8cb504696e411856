#include "profile_source_menu.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

void addProfileSourceActions(QMenu *menu, const std::function<void(ProfileSource)> &chosen)
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("ProfileSourceMenu", text); };
    for (const auto &[source, name, text] : {
             std::tuple {ProfileSource::PassportPhoto, "fromPhotoAction", tr("From a passport photo…")},
             std::tuple {ProfileSource::ByHand, "byHandAction", tr("Enter by hand…")},
             std::tuple {ProfileSource::MrzLines, "mrzLinesAction", tr("Paste the MRZ lines…")},
         }) {
        QAction *action = menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        QObject::connect(action, &QAction::triggered, menu, [chosen, source = source] { chosen(source); });
    }
}
