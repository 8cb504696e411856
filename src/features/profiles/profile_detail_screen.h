#pragma once

#include "profile.h"
#include "ui/screen.h"

#include <QCoro/QCoroTask>

class AppContext;
class ListTile;
class Router;

// Every field of one profile as it was when the screen was opened, and its deletion.
class ProfileDetailScreen : public Screen
{
    Q_OBJECT
public:
    ProfileDetailScreen(
        AppContext &context, Router &router, PassportProfile profile, QWidget *parent = nullptr);

    QString title() const override { return QStringLiteral("Profile Details"); }
    const PassportProfile &profile() const { return m_profile; }

    // One label/value item of the list.
    static ListTile *buildDetailItem(const QString &label, const QString &value);

    // Asks first; on "Delete" starts the deletion, closes this screen and says so on the one below.
    QCoro::Task<> confirmDelete();

private:
    AppContext &m_context;
    Router &m_router;
    const PassportProfile m_profile;
};
