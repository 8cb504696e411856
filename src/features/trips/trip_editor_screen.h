#pragma once

#include "trip.h"
#include "ui/screen.h"

#include <QHash>

#include <QCoro/QCoroTask>

class ProfilesController;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TripStore;

// Every field of one trip in a form, checked as the traveller types: the journey, the stay, and who
// travels (chosen from the profiles, in the order they travel). Save stores the trip (a new one when
// it has no id yet) and closes with the stored copy; Cancel closes with none.
class TripEditorScreen : public Screen
{
    Q_OBJECT
public:
    TripEditorScreen(
        TripStore &trips, const ProfilesController &profiles, Trip trip, QWidget *parent = nullptr);

    QString title() const override;
    bool isNew() const { return m_original.id.isEmpty(); }
    // The trip as the form holds it.
    Trip editedTrip() const;
    bool isValid() const { return m_messages.isEmpty(); }
    // The message beside the field with this name ("arrivalDate"); empty when it is fine.
    QString messageFor(const QString &field) const { return m_messages.value(field); }

    QCoro::Task<> save();

private:
    QLineEdit *addText(const QString &name, const QString &label, const std::optional<QString> &value,
        const QString &placeholder = {});
    QComboBox *addChoice(const QString &name, const QString &label, const QStringList &words,
        const QStringList &shown, const std::optional<QString> &value);
    void validate();

    TripStore &m_trips;
    const Trip m_original;
    class QFormLayout *m_form;
    QHash<QString, QLineEdit *> m_texts;
    QHash<QString, QComboBox *> m_choices;
    QHash<QString, QLabel *> m_messageLabels;
    QHash<QString, QString> m_messages;
    QListWidget *m_travellers;
    QPushButton *m_save;
    bool m_saving = false;
};
