#pragma once

#include "features/passport_capture/passport_import.h"

#include <QFrame>

class ProfilesController;
class QLabel;

// The bar above the page while no traveller has been added: it says what to do first and offers
// the ways to add one ("Add traveller": from a photo, by hand, from the zone's lines). It goes
// once a profile exists, and when the traveller closes it.
class FirstStartBar : public QFrame
{
    Q_OBJECT
public:
    explicit FirstStartBar(ProfilesController &profiles, QWidget *parent = nullptr);

Q_SIGNALS:
    void createProfileRequested(ProfileSource source);

private:
    void updateFromProfiles();

    ProfilesController &m_profiles;
    bool m_dismissed = false;
};
