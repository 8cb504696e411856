#pragma once

#include <QWidget>

class ActiveProfileId;
class FormAutofill;
class PassportImport;
class ProfilesController;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

// The traveller's profiles: the picker of the active profile, "Create profile", the autofill
// "Debug" switch and "Autofill". It follows the services it shows and only asks for changes.
class ProfileBar : public QWidget
{
    Q_OBJECT
public:
    ProfileBar(ProfilesController &profiles, ActiveProfileId &activeProfileId, FormAutofill &autofill,
        PassportImport &passportImport, QWidget *parent = nullptr);

Q_SIGNALS:
    void profileChosen(const QString &profileId);
    void createProfileRequested();
    void autofillRequested();

private:
    void fillPicker();
    void showActiveProfile();
    void showImportRunning(int running);

    ProfilesController &m_profiles;
    ActiveProfileId &m_activeProfileId;
    QLabel *m_label;
    QComboBox *m_picker;
    QToolButton *m_createButton;
    QCheckBox *m_debugSwitch;
    QPushButton *m_autofillButton;
};
