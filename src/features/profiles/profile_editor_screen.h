#pragma once

#include "profile.h"
#include "ui/screen.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class ProfilesController;
class QComboBox;
class QGridLayout;
class QImage;
class QVBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// Every field of one profile in a form, checked as the user types. Save stores the profile (a new
// one when it has no id yet) and closes the screen with the stored copy as its result; Cancel
// closes it with none and changes nothing; going back with unsaved changes asks first.
class ProfileEditorScreen : public Screen
{
    Q_OBJECT
public:
    // profile: the stored profile to edit, or, with an empty id, the start of a new one (empty, or
    // filled from a machine-readable zone).
    ProfileEditorScreen(ProfilesController &profiles, PassportProfile profile, QWidget *parent = nullptr);

    QString title() const override;
    void goBack() override;

    bool isNew() const { return m_original.id.isEmpty(); }
    // Shows, above the form, what the profile was read from: a heading ("Check the details read
    // from the photo"), the photo and the zone's lines as read, so each field can be checked
    // against them.
    void showSource(const QString &heading, const QImage &photo, const QStringList &zoneLines);
    // The profile as the form holds it. A field the user has not changed keeps its stored value
    // exactly; a changed one is stored trimmed, codes upper-cased, phone digits only.
    PassportProfile editedProfile() const;
    // Something that Save would store: a change to a stored profile, anything in a new one's form.
    bool hasChanges() const;
    bool isValid() const;
    // The message beside the field with this object name; empty when the field is fine.
    QString messageFor(const QString &fieldName) const;
    // The warning beside the expiry date that does not stop Save ("Passport expires 2027-03-01:
    // many countries need six months"), or empty.
    QString expiryWarning() const { return m_expiryWarning; }

    // Stores the profile and closes with the stored copy; on a failure says so and stays.
    QCoro::Task<> save();
    // With unsaved changes asks Save / Discard / Keep editing and does that; else just closes.
    QCoro::Task<> confirmLeave();
    // The window is closing: with unsaved changes asks Save / Discard / Keep editing; true when
    // nothing is left to lose.
    QCoro::Task<bool> mayQuit() override;

private:
    enum class LeaveChoice { Save, Discard, Keep };
    QCoro::Task<LeaveChoice> askAboutChanges(QString question);

    struct TextField
    {
        QLineEdit *edit = nullptr;
        QString loaded; // the text the field was opened with
    };

    void addSection(const QString &title);
    // A row of the form: its label, the field (or a box of fields) and the message beside it.
    QLabel *addRow(const QString &label, QWidget *field, QWidget *buddy);
    // edit: a line edit of a special kind, else a plain one is made.
    QLineEdit *addTextField(const QString &name, const QString &label, const std::optional<QString> &value,
        const QString &placeholder = {}, QLineEdit *edit = nullptr);
    QLineEdit *makeTextField(
        const QString &name, const QString &accessibleName, const QString &text, QLineEdit *edit = nullptr);
    void addPhoneRow();
    void addPhoneNumbersRow();
    void showPhoneNumbers();
    void deletePhoneNumber(int index);
    void validate();
    void showExpiryWarning();
    // Turns a country name typed into `field` into its code, or asks which state it means.
    void resolveCountry(QLineEdit *field);
    // Enter in a field saves a valid form.
    void saveOnEnter(QLineEdit *field);
    void showMessage(QLabel *label, const QStringList &fieldNames);
    void setSaving(bool saving);

    QString textOf(const QString &name) const;
    bool changed(const QString &name) const;
    // The record's value of a field: the stored one when its text was not changed, else the text
    // normalised (none when that is empty).
    QString requiredValue(const QString &name, const QString &stored,
        const std::function<QString(const QString &)> &normalise) const;
    std::optional<QString> optionalValue(const QString &name, const std::optional<QString> &stored,
        const std::function<QString(const QString &)> &normalise) const;

    ProfilesController &m_profiles;
    const PassportProfile m_original;
    QGridLayout *m_grid;
    QVBoxLayout *m_outer;
    int m_rows = 0;
    QHash<QString, TextField> m_fields;
    QStringList m_fieldOrder; // field names, top to bottom
    QHash<QString, QString> m_messages; // field name -> message; fine fields are left out
    QHash<QString, QLabel *> m_messageLabels; // field name -> the label that shows its message
    QComboBox *m_sex = nullptr;
    int m_loadedSex = -1;
    QStringList m_phoneNumbers;
    QWidget *m_phoneNumberList = nullptr;
    QLabel *m_status;
    QPushButton *m_cancel;
    QPushButton *m_save;
    bool m_saving = false;
    bool m_asking = false;
    bool m_choosingCountry = false;
    QString m_expiryWarning;
};
