#pragma once

#include "profile.h"
#include "ui/screen.h"

#include <QCoro/QCoroTask>

class AppContext;
class ListTile;
class QVBoxLayout;
class Router;

// Every field of one profile as it was when the screen was opened (or last saved from its editor),
// its editing and its deletion.
class ProfileDetailScreen : public Screen
{
    Q_OBJECT
public:
    ProfileDetailScreen(
        AppContext &context, Router &router, PassportProfile profile, QWidget *parent = nullptr);

    QString title() const override { return tr("Profile Details"); }
    // "Edit" in the title bar.
    void decorateTitleBar(TitleBar &bar) override;
    const PassportProfile &profile() const { return m_profile; }

    // One label/value item of the list.
    static ListTile *buildDetailItem(const QString &label, const QString &value);

    // Asks first; on "Delete" starts the deletion, closes this screen and says so on the one below.
    QCoro::Task<> confirmDelete();
    // Opens the editor; a saved profile is shown here from then on.
    QCoro::Task<> editProfile();

private:
    void showItems();

    AppContext &m_context;
    Router &m_router;
    PassportProfile m_profile;
    QVBoxLayout *m_items;
};
