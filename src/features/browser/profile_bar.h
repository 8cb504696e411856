#pragma once

#include "features/passport_capture/passport_import.h"

#include <QWidget>

class ActiveProfileId;
class FormAutofill;
class PassportImport;
class ProfilesController;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QMenu;
class QToolButton;

// The traveller's profiles: the picker of the active profile with "Edit profile" beside it,
// "Create profile" (a menu of the ways to make one), the autofill "Debug" switch and "Autofill".
// It follows the services it shows and only asks for changes.
class ProfileBar : public QWidget
{
    Q_OBJECT
public:
    ProfileBar(ProfilesController &profiles, ActiveProfileId &activeProfileId, FormAutofill &autofill,
        PassportImport &passportImport, QWidget *parent = nullptr);

    // Puts `widget` beside the picker and its "Edit profile" (the trip's controls).
    void addBesidePicker(QWidget *widget);
    // The picker lists these profiles first, in this order (a trip's travellers), then the others.
    void setTravellerOrder(const QStringList &profileIds);

Q_SIGNALS:
    void profileChosen(const QString &profileId);
    void createProfileRequested(ProfileSource source);
    // "Edit profile": the editor of the active profile.
    void editProfileRequested();
    void autofillRequested();

private:
    void fillPicker();
    void showActiveProfile();
    void showImportRunning(int running);
    void showAutofillRunning(bool running);

    ProfilesController &m_profiles;
    QStringList m_travellerOrder;
    ActiveProfileId &m_activeProfileId;
    QLabel *m_label;
    QComboBox *m_picker;
    QToolButton *m_editButton;
    QToolButton *m_createButton;
    QMenu *m_createMenu;
    QCheckBox *m_debugSwitch;
    QPushButton *m_autofillButton;
    bool m_autofillRunning = false;
};
