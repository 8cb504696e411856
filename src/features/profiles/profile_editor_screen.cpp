/*
 * Edits or creates a profile in a form and closes with the stored record, or with an invalid
 * result when it is left without saving. Text fields are registered with the text they were loaded
 * with; editedProfile compares the two and keeps the stored value of an untouched field. A change
 * to a field runs validate, which rebuilds the messages and switches Save on or off. Saving,
 * leaving and quitting are coroutines: m_saving and m_asking keep them from overlapping, and
 * guarded pointers tell them after a wait whether the screen still exists.
 */
#include "profile_editor_screen.h"

#include "country_completer.h"
#include "date_field.h"
#include "passport_validity.h"
#include "platform/toaster.h"
#include "profile_field_rules.h"
#include "profiles_controller.h"
#include "ui/dialog_answer.h"
#include "ui/list_icons.h"
#include "ui/ui_task.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace rules = ProfileFieldRules;

namespace {

const QColor errorRed(0xB3, 0x26, 0x1E);
// A warning that does not stop Save: a passport that expires soon is still a passport.
const QColor warningAmber(0x9A, 0x5B, 0x00);

// The sex words the rest of the program reads; the form shows them in the interface's language, and
// "Unspecified" for the third.

const QStringList sexChoices {
    QStringLiteral("Male"), QStringLiteral("Female"), QStringLiteral("Unspecified")};
// This is what gets stored for the third choice, whatever the form calls it.
const QString unspecifiedWord = QStringLiteral("Unknown");

// Turns a stored sex word into a position in the combo box. The match is exact, so "male" gives 2
// like any other unknown word. For a new profile an empty word gives -1, which leaves the box
// unchosen and makes validate ask for a choice; for an existing one it gives 2.
int sexIndex(const QString &word, bool isNew)
{
    if (word == QLatin1String("Male"))
        return 0;
    if (word == QLatin1String("Female"))
        return 1;
    // "Unknown" from the desktop reader, "None" from the scan screen; a new profile starts unchosen.
    return isNew && word.isEmpty() ? -1 : 2;
}

QString trimmed(const QString &text)
{
    return text.trimmed();
}

// The normaliser for the phone number and its calling code in editedProfile, as trimmed is for
// free text.
QString digits(const QString &text)
{
    return rules::phoneDigits(text);
}

} // namespace

// m_phoneNumbers is filled from m_original and not from the parameter, which has been moved from
// by then; m_original therefore has to be declared ahead of it in the class. The rows go into the
// grid from top to bottom, so the order of the calls below is the order on the screen.
ProfileEditorScreen::ProfileEditorScreen(
    ProfilesController &profiles, PassportProfile profile, QWidget *parent)
    : Screen(parent)
    , m_profiles(profiles)
    , m_original(std::move(profile))
    , m_grid(new QGridLayout)
    , m_outer(new QVBoxLayout(this))
    , m_phoneNumbers(m_original.phoneNumbers)
    , m_status(new QLabel(this))
    , m_cancel(new QPushButton(tr("Cancel"), this))
    , m_save(new QPushButton(tr("Save"), this))
{
    setObjectName(QStringLiteral("profileEditorScreen"));
    QVBoxLayout *outer = m_outer;
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *body = new QWidget(scroll);
    auto *centre = new QHBoxLayout(body);
    centre->setContentsMargins(16, 8, 16, 16);
    auto *form = new QWidget(body);
    form->setMaximumWidth(880);
    form->setLayout(m_grid);
    centre->addStretch(1);
    // The stretch of 100 against 1 on either side gives the form nearly the whole width until it
    // reaches its maximum of 880; beyond that the sides grow equally and keep it centred.
    centre->addWidget(form, 100);
    centre->addStretch(1);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(12);
    m_grid->setVerticalSpacing(6);
    // Column 0 holds the captions, column 1 the fields and column 2 their messages. The message
    // column keeps a minimum width even while no message is shown.
    m_grid->setColumnMinimumWidth(1, 240);
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnMinimumWidth(2, 160);
    m_grid->setColumnStretch(2, 1);

    const PassportProfile &p = m_original;
    addSection(tr("Passport"));
    QLineEdit *passportNo = addTextField(QStringLiteral("passportNo"), tr("Passport number"), p.passportNo);
    // Passport numbers are upper case; typing them so saves the shift key.
    connect(passportNo, &QLineEdit::textEdited, passportNo, [passportNo](const QString &text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        // setText puts the cursor at the end, so its place is restored; otherwise typing in the
        // middle of a number would jump to the end. setText does not emit textEdited, so this
        // handler is not entered again.
        const int position = passportNo->cursorPosition();
        passportNo->setText(upper);
        passportNo->setCursorPosition(position);
    });
    for (const auto &[name, label] : {std::pair {QStringLiteral("issuingCountry"), tr("Issuing country")},
             std::pair {QStringLiteral("nationality"), tr("Nationality")}}) {
        QLineEdit *country = addTextField(name, label,
            name == QLatin1String("nationality") ? p.nationality : p.issuingCountry,
            tr("Code or name, e.g. THA or Thailand"));
        auto *completer = new CountryCompleter(country);
        country->setCompleter(completer);
        // A name or a code typed in lower case becomes the code it stands for once the field is
        // left; a name that fits several states asks which.
        connect(country, &QLineEdit::editingFinished, country, [this, country] { resolveCountry(country); });
    }
    addTextField(QStringLiteral("surname"), tr("Surname"), p.surname);
    addTextField(QStringLiteral("givenName"), tr("Given names"), p.givenName);
    addTextField(QStringLiteral("middleName"), tr("Middle name"), p.middleName);

    m_sex = new QComboBox(this);
    m_sex->setObjectName(QStringLiteral("sexField"));
    // The combo box is not in m_fields, so its name is added by hand; validate goes through
    // m_fieldOrder to find the labels to update.
    m_fieldOrder << QStringLiteral("sex");
    m_sex->setAccessibleName(tr("Sex"));
    m_sex->addItems({tr("Male"), tr("Female"), tr("Unspecified")});
    m_sex->setPlaceholderText(tr("Choose"));
    // Remembered so that editedProfile can tell an untouched choice from a new one and keep the
    // stored word.
    m_loadedSex = sexIndex(p.sex, isNew());
    m_sex->setCurrentIndex(m_loadedSex);
    QLabel *sexMessage = addRow(tr("Sex"), m_sex, m_sex);
    sexMessage->setObjectName(QStringLiteral("sexMessage"));
    m_messageLabels.insert(QStringLiteral("sex"), sexMessage);
    // Connected after the index is set, so that loading the value does not run validate while
    // later fields are still missing.
    connect(m_sex, &QComboBox::currentIndexChanged, this, &ProfileEditorScreen::validate);

    // The two required dates are wrapped in std::optional so that the five rows have the same
    // tuple type and can share one loop.
    for (const auto &[name, label, value] : {
             std::tuple {QStringLiteral("dateOfBirth"), tr("Date of birth"), std::optional(p.dateOfBirthIso)},
             std::tuple {QStringLiteral("placeOfBirth"), tr("Place of birth"), p.placeOfBirth},
             std::tuple {QStringLiteral("issueDate"), tr("Date of issue"), p.issueDateIso},
             std::tuple {QStringLiteral("placeOfIssue"), tr("Place of issue"), p.placeOfIssue},
             std::tuple {QStringLiteral("expiryDate"), tr("Date of expiry"), std::optional(p.expiryDateIso)},
         }) {
        // The names starting with "place" are free text. They pass a null edit to addTextField,
        // which makes makeTextField create a plain line edit; the others get a DateField.
        const bool isDate = !name.startsWith(QLatin1String("place"));
        DateField *dateField = isDate ? new DateField(this) : nullptr;
        // A calendar opened on an empty date of birth starts where most travellers' birthdays are.
        if (dateField && name == QLatin1String("dateOfBirth"))
            dateField->setDefaultDate(QDate::currentDate().addYears(-30));
        addTextField(name, label, value, QString(), dateField);
    }

    addSection(tr("Contact"));
    addPhoneRow();
    addTextField(QStringLiteral("email"), tr("E-mail"), p.email, tr("e.g. name@example.org"));
    addPhoneNumbersRow();
    // m_rows is now one past the last row. Giving that empty row the stretch sends spare height
    // there and keeps the fields together at the top.
    m_grid->setRowStretch(m_rows, 1);

    // The buttons stay in view below the scrolling form.
    auto *buttonBar = new QWidget(this);
    buttonBar->setObjectName(QStringLiteral("editorButtons"));
    auto *buttons = new QHBoxLayout(buttonBar);
    buttons->setContentsMargins(16, 8, 16, 12);
    m_status->setObjectName(QStringLiteral("editorStatus"));
    m_status->setWordWrap(true);
    QPalette muted = m_status->palette();
    muted.setColor(QPalette::WindowText, muted.color(QPalette::PlaceholderText));
    m_status->setPalette(muted);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setDefault(true);
    buttons->addWidget(m_status, 1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    outer->addWidget(buttonBar);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (!m_saving)
            closeWithResult(QVariant());
    });
    connect(m_save, &QPushButton::clicked, this, [this] { runFromUi(save(), this); });
    auto *saveKey = new QShortcut(QKeySequence::Save, this);
    // The key works while the focus is on this screen or a widget inside it. A shortcut does not
    // go through the button, so the handler has to check for itself that Save is enabled.
    saveKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(saveKey, &QShortcut::activated, this, [this] {
        if (m_save->isEnabled())
            runFromUi(save(), this);
    });

    // Tab goes down the form, then Cancel and Save (the bar is made first in the window's chain).
    QWidget *last = m_fields.value(QStringLiteral("email")).edit;
    const QList<QToolButton *> deletes
        = findChildren<QToolButton *>(QStringLiteral("deletePhoneNumberButton"));
    // The delete buttons stand below the e-mail field, so when there are any, the last of them
    // comes before Cancel.
    if (!deletes.isEmpty())
        last = deletes.last();
    setTabOrder(last, m_cancel);
    setTabOrder(m_cancel, m_save);
    setFocusProxy(passportNo);
    // The first run has to wait until here, because validate reads fields by name and expects them
    // all to be registered.
    validate();
}

QString ProfileEditorScreen::title() const
{
    return isNew() ? tr("New Profile") : tr("Edit Profile");
}

void ProfileEditorScreen::addSection(const QString &title)
{
    auto *header = new QLabel(title, this);
    header->setObjectName(QStringLiteral("sectionHeader"));
    QFont font = header->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.05);
    header->setFont(font);
    QPalette primary = header->palette();
    primary.setColor(QPalette::WindowText, palette().color(QPalette::Highlight));
    header->setPalette(primary);
    // The first heading needs less room above it than those that follow a group of fields.
    header->setContentsMargins(0, m_rows == 0 ? 8 : 20, 0, 4);
    m_grid->addWidget(header, m_rows++, 0, 1, 3);
}

// Adds one caption, field and message row and returns the message label, which the caller
// registers under the field's name. field and buddy differ for the phone row, where the field is a
// box and the buddy is the edit inside it. Caption and message get the buddy's height, so their
// centred text lines up with it although the cells are aligned to the top.
QLabel *ProfileEditorScreen::addRow(const QString &label, QWidget *field, QWidget *buddy)
{
    auto *caption = new QLabel(label, this);
    caption->setBuddy(buddy);
    caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    caption->setMinimumHeight(buddy->sizeHint().height());
    auto *message = new QLabel(this);
    message->setWordWrap(true);
    message->setMinimumHeight(buddy->sizeHint().height());
    message->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    message->setTextFormat(Qt::PlainText);
    m_grid->addWidget(caption, m_rows, 0, Qt::AlignTop);
    m_grid->addWidget(field, m_rows, 1, Qt::AlignTop);
    m_grid->addWidget(message, m_rows, 2, Qt::AlignTop);
    ++m_rows;
    return message;
}

// Registers an edit under name, creating a plain one when none is given. The text is set before
// the signals are connected, so loading a value does not start validate on a half-built form.
QLineEdit *ProfileEditorScreen::makeTextField(
    const QString &name, const QString &accessibleName, const QString &text, QLineEdit *edit)
{
    if (!edit)
        edit = new QLineEdit(this);
    edit->setObjectName(name + QStringLiteral("Field"));
    edit->setAccessibleName(accessibleName);
    edit->setText(text);
    edit->setCursorPosition(0);
    // The loaded text is read back from the edit and not taken from the argument, so whatever the
    // edit makes of a value on loading does not count as a change by the user.
    m_fields.insert(name, {edit, edit->text()});
    m_fieldOrder << name;
    connect(edit, &QLineEdit::textChanged, this, &ProfileEditorScreen::validate);
    connect(edit, &QLineEdit::returnPressed, this, [this, edit] { saveOnEnter(edit); });
    return edit;
}

// A missing value is shown as empty text. It stays missing on saving unless the field is edited,
// because optionalValue then returns the stored one.
QLineEdit *ProfileEditorScreen::addTextField(const QString &name, const QString &label,
    const std::optional<QString> &value, const QString &placeholder, QLineEdit *edit)
{
    edit = makeTextField(name, label, value.value_or(QString()), edit);
    if (!placeholder.isEmpty())
        edit->setPlaceholderText(placeholder);
    QLabel *message = addRow(label, edit, edit);
    message->setObjectName(name + QStringLiteral("Message"));
    m_messageLabels.insert(name, message);
    return edit;
}

// Two fields share this row and its one message label. The label is registered under both names,
// so validate can collect the problems of both before it is written.
void ProfileEditorScreen::addPhoneRow()
{
    auto *box = new QWidget(this);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto *plus = new QLabel(QStringLiteral("+"), box);
    QLineEdit *code = makeTextField(QStringLiteral("phoneCountryCode"), tr("Country calling code"),
        m_original.phoneCountryCode.value_or(QString()));
    // Placeholders read as examples, not as values already there.
    code->setPlaceholderText(tr("e.g. 66"));
    code->setMaxLength(4);
    code->setFixedWidth(code->fontMetrics().horizontalAdvance(code->placeholderText()) + 16);
    code->setToolTip(tr("Country calling code"));
    // The "+" stands before the field already; one typed or pasted with the code is dropped.
    connect(code, &QLineEdit::textEdited, code, [code](const QString &text) {
        // "+66" becomes "66". setText emits textChanged, so the shortened text is validated as
        // well.
        if (text.startsWith(QLatin1Char('+')))
            code->setText(text.mid(1));
    });
    QLineEdit *number
        = makeTextField(QStringLiteral("phone"), tr("Phone number"), m_original.phone.value_or(QString()));
    number->setPlaceholderText(tr("e.g. 81 234 5678"));
    row->addWidget(plus);
    row->addWidget(code);
    row->addWidget(number, 1);
    QLabel *message = addRow(tr("Phone"), box, code);
    message->setObjectName(QStringLiteral("phoneMessage"));
    m_messageLabels.insert(QStringLiteral("phoneCountryCode"), message);
    m_messageLabels.insert(QStringLiteral("phone"), message);
}

void ProfileEditorScreen::addPhoneNumbersRow()
{
    auto *caption = new QLabel(tr("Numbers typed into forms"), this);
    caption->setWordWrap(true);
    m_phoneNumberList = new QWidget(this);
    m_phoneNumberList->setObjectName(QStringLiteral("phoneNumberList"));
    // The layout attaches itself to the list widget, which then owns it. showPhoneNumbers casts it
    // back to QVBoxLayout, so the type has to stay the same.
    new QVBoxLayout(m_phoneNumberList);
    m_phoneNumberList->layout()->setContentsMargins(0, 0, 0, 0);
    m_phoneNumberList->layout()->setSpacing(0);
    auto *note = new QLabel(tr("The newest of these is filled into forms before the phone above."), this);
    note->setWordWrap(true);
    QPalette muted = note->palette();
    muted.setColor(QPalette::WindowText, muted.color(QPalette::PlaceholderText));
    note->setPalette(muted);
    m_grid->addWidget(caption, m_rows, 0, Qt::AlignTop);
    m_grid->addWidget(m_phoneNumberList, m_rows, 1, Qt::AlignTop);
    m_grid->addWidget(note, m_rows, 2, Qt::AlignTop);
    ++m_rows;
    showPhoneNumbers();
}

// Throws away the rows and builds them again from m_phoneNumbers. It runs once when the form is
// built and again after each deletion.
void ProfileEditorScreen::showPhoneNumbers()
{
    auto *rows = static_cast<QVBoxLayout *>(m_phoneNumberList->layout());
    // The row whose button was pressed may still be in its click handler: rows go later.
    while (QLayoutItem *item = rows->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            // Until the deferred deletion runs, the old rows are still children of the list and
            // can be found by name. Hiding them takes them off the screen now and lets
            // deletePhoneNumber leave them out.
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    const QColor muted = palette().color(QPalette::PlaceholderText);
    if (m_phoneNumbers.isEmpty()) {
        auto *none = new QLabel(tr("None"), m_phoneNumberList);
        QPalette grey = none->palette();
        grey.setColor(QPalette::WindowText, muted);
        none->setPalette(grey);
        rows->addWidget(none);
        return;
    }
    for (int i = 0; i < m_phoneNumbers.size(); ++i) {
        auto *row = new QWidget(m_phoneNumberList);
        row->setObjectName(QStringLiteral("phoneNumberRow"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto *number = new QLabel(m_phoneNumbers[i], row);
        number->setTextFormat(Qt::PlainText);
        number->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto *remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("deletePhoneNumberButton"));
        remove->setIcon(listIcon(ListIcon::Delete, muted));
        remove->setAutoRaise(true);
        remove->setToolTip(tr("Delete %1").arg(m_phoneNumbers[i].trimmed()));
        remove->setAccessibleName(tr("Delete %1").arg(m_phoneNumbers[i].trimmed()));
        // The button remembers a position and not a number, so two equal numbers can be told
        // apart. The position holds only until the list changes, which is why the rows are rebuilt
        // after a deletion.
        connect(remove, &QToolButton::clicked, this, [this, i] { deletePhoneNumber(i); });
        line->addWidget(number, 1);
        line->addWidget(remove);
        rows->addWidget(row);
    }
}

// Changes only the screen's working copy of the list. The stored profile follows when Save is
// pressed, and Discard leaves it as it was.
void ProfileEditorScreen::deletePhoneNumber(int index)
{
    if (index < 0 || index >= m_phoneNumbers.size())
        return;
    m_phoneNumbers.removeAt(index);
    showPhoneNumbers();
    // Keyboard focus was on the button that went: give it to the next one, else back to the form.
    const QList<QToolButton *> deletes
        = m_phoneNumberList->findChildren<QToolButton *>(QStringLiteral("deletePhoneNumberButton"));
    QList<QToolButton *> visible;
    for (QToolButton *button : deletes) {
        // The search also finds the buttons of old rows that wait for deletion. showPhoneNumbers
        // has hidden those rows, so this test keeps them out of the focus and tab order.
        if (!button->parentWidget()->isHidden())
            visible << button;
    }
    if (!visible.isEmpty())
        visible[std::min<qsizetype>(index, visible.size() - 1)]->setFocus();
    else
        m_fields.value(QStringLiteral("email")).edit->setFocus();
    QWidget *last = m_fields.value(QStringLiteral("email")).edit;
    if (!visible.isEmpty())
        last = visible.last();
    setTabOrder(last, m_cancel);
    validate();
}

// name must be one that makeTextField has registered, as the edit is used without a check.
QString ProfileEditorScreen::textOf(const QString &name) const
{
    return m_fields.value(name).edit->text();
}

// Compares with the text at loading, so a field that was edited and then put back counts as
// unchanged.
bool ProfileEditorScreen::changed(const QString &name) const
{
    const TextField field = m_fields.value(name);
    return field.edit->text() != field.loaded;
}

// An untouched field gives back the stored value exactly, without normalising it. A surname stored
// as "LI " keeps its space when only another field is edited, and becomes "LI" once the surname
// itself is edited.
QString ProfileEditorScreen::requiredValue(const QString &name, const QString &stored,
    const std::function<QString(const QString &)> &normalise) const
{
    return changed(name) ? normalise(textOf(name)) : stored;
}

std::optional<QString> ProfileEditorScreen::optionalValue(const QString &name,
    const std::optional<QString> &stored, const std::function<QString(const QString &)> &normalise) const
{
    if (!changed(name))
        return stored;
    const QString value = normalise(textOf(name));
    // A field cleared by the user becomes a missing value, not an empty one. An untouched field
    // has already returned above, so an optional stored as empty text stays as it is.
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

// Builds the record from the form and changes nothing in the screen, so it can be called just to
// compare. With no field touched the result equals m_original, which hasChanges and save rely on;
// an empty stored sex is the exception, handled below.
PassportProfile ProfileEditorScreen::editedProfile() const
{
    const PassportProfile &o = m_original;
    PassportProfile p;
    p.id = o.id;
    p.passportNo = requiredValue(QStringLiteral("passportNo"), o.passportNo, rules::normalisedCode);
    p.issuingCountry
        = requiredValue(QStringLiteral("issuingCountry"), o.issuingCountry, rules::normalisedCode);
    p.nationality = requiredValue(QStringLiteral("nationality"), o.nationality, rules::normalisedCode);
    p.givenName = requiredValue(QStringLiteral("givenName"), o.givenName, trimmed);
    p.surname = requiredValue(QStringLiteral("surname"), o.surname, trimmed);
    p.middleName = optionalValue(QStringLiteral("middleName"), o.middleName, trimmed);
    const int sex = m_sex->currentIndex();
    // The same choice as at loading keeps the stored word, so "None", shown as the third choice,
    // is not rewritten as "Unknown". An empty stored word is not kept: an existing profile shows
    // the third choice for it and gets "Unknown", while a new profile left unchosen stays empty.
    if (sex == m_loadedSex && !o.sex.isEmpty())
        p.sex = o.sex;
    else
        p.sex = sex == 0 ? sexChoices[0] : sex == 1 ? sexChoices[1] : sex == 2 ? unspecifiedWord : QString();
    p.dateOfBirthIso = requiredValue(QStringLiteral("dateOfBirth"), o.dateOfBirthIso, trimmed);
    p.placeOfBirth = optionalValue(QStringLiteral("placeOfBirth"), o.placeOfBirth, trimmed);
    p.placeOfIssue = optionalValue(QStringLiteral("placeOfIssue"), o.placeOfIssue, trimmed);
    p.issueDateIso = optionalValue(QStringLiteral("issueDate"), o.issueDateIso, trimmed);
    p.expiryDateIso = requiredValue(QStringLiteral("expiryDate"), o.expiryDateIso, trimmed);
    p.phone = optionalValue(QStringLiteral("phone"), o.phone, digits);
    p.phoneNumbers = m_phoneNumbers;
    p.email = optionalValue(QStringLiteral("email"), o.email, trimmed);
    p.phoneCountryCode = optionalValue(QStringLiteral("phoneCountryCode"), o.phoneCountryCode, digits);
    return p;
}

bool ProfileEditorScreen::hasChanges() const
{
    if (!isNew())
        return editedProfile() != m_original;
    // A new profile filled from the machine-readable zone is unsaved work before any key is pressed.
    if (m_sex->currentIndex() >= 0 || !m_phoneNumbers.isEmpty())
        return true;
    // Spaces alone are not work that could be lost.
    return std::any_of(m_fields.cbegin(), m_fields.cend(),
        [](const TextField &field) { return !field.edit->text().trimmed().isEmpty(); });
}

// Gives the result of the last validate run and checks nothing itself, so a new input has to call
// validate when it changes.
bool ProfileEditorScreen::isValid() const
{
    return m_messages.isEmpty();
}

// Takes a field's key or its object name: "surnameField" loses its last five characters and is
// looked up as "surname". The answer is empty when the field has no problem.
QString ProfileEditorScreen::messageFor(const QString &fieldName) const
{
    QString name = fieldName;
    if (name.endsWith(QLatin1String("Field")))
        name.chop(5);
    return m_messages.value(name);
}

// Checks the whole form each time, because some rules compare two fields: a new date of issue can
// make the expiry date wrong. Given names, middle name and the two places have no rule here, so
// they never hold Save back.
void ProfileEditorScreen::validate()
{
    m_messages.clear();
    const auto check = [this](const QString &name, const std::optional<QString> &problem) {
        if (problem)
            m_messages.insert(name, *problem);
    };
    check(QStringLiteral("passportNo"), rules::passportNumber(textOf(QStringLiteral("passportNo"))));
    check(QStringLiteral("issuingCountry"), rules::countryCode(textOf(QStringLiteral("issuingCountry"))));
    check(QStringLiteral("nationality"), rules::countryCode(textOf(QStringLiteral("nationality"))));
    check(QStringLiteral("surname"), rules::requiredText(textOf(QStringLiteral("surname"))));
    if (m_sex->currentIndex() < 0)
        m_messages.insert(QStringLiteral("sex"), rules::requiredMessage());

    const QString birth = textOf(QStringLiteral("dateOfBirth"));
    check(QStringLiteral("dateOfBirth"), rules::date(birth, true));
    // An insert under the same name replaces the earlier message, so a field has one at most. A
    // text that does not parse as a date keeps the message from the check above.
    if (const auto date = rules::parseDate(birth); date && *date > QDate::currentDate())
        m_messages.insert(QStringLiteral("dateOfBirth"), tr("The date of birth is in the future"));
    const QString issue = textOf(QStringLiteral("issueDate"));
    check(QStringLiteral("issueDate"), rules::date(issue, false));
    const QString expiry = textOf(QStringLiteral("expiryDate"));
    check(QStringLiteral("expiryDate"), rules::date(expiry, true));
    const auto issued = rules::parseDate(issue);
    // Compared only when both dates can be read. With an issue date of 2020-05-01, an expiry on
    // the same day is refused and one on 2020-05-02 passes.
    if (const auto expires = rules::parseDate(expiry); issued && expires && *expires <= *issued)
        m_messages.insert(QStringLiteral("expiryDate"), tr("Must come after the date of issue"));

    check(QStringLiteral("phoneCountryCode"),
        rules::phoneCountryCode(textOf(QStringLiteral("phoneCountryCode"))));
    check(QStringLiteral("phone"), rules::phone(textOf(QStringLiteral("phone"))));
    check(QStringLiteral("email"), rules::email(textOf(QStringLiteral("email"))));

    // One label may show two fields' messages: the phone row's code and number, in that order.
    QHash<QLabel *, QStringList> shown;
    for (const QString &name : m_fieldOrder) {
        QLabel *label = m_messageLabels.value(name);
        // Creates an empty entry even when the field has no problem, so that showMessage clears a
        // message left from the previous run.
        shown[label];
        if (m_messages.contains(name))
            shown[label] << name;
    }
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        showMessage(it.key(), it.value());
    // Has to follow the loop, which has just rewritten the text and colour of the expiry date's
    // label.
    showExpiryWarning();

    const bool valid = isValid();
    // m_saving is checked here too; otherwise an edit made during a save would switch the button
    // on again.
    m_save->setEnabled(valid && !m_saving);
    m_status->setText(valid ? QString() : tr("Fill in and correct the marked fields to save."));
}

// Writes the messages of the named fields into one label, separated by "; ". A text that several
// fields share appears once, and an empty list clears the label.
void ProfileEditorScreen::showMessage(QLabel *label, const QStringList &fieldNames)
{
    QStringList texts;
    bool onlyRequired = true;
    for (const QString &name : fieldNames) {
        const QString text = m_messages.value(name);
        if (!texts.contains(text))
            texts << text;
        // One message other than the "required" one is enough to turn the whole label red.
        onlyRequired = onlyRequired && text == rules::requiredMessage();
    }
    label->setText(texts.join(QStringLiteral("; ")));
    // An empty required field is not a mistake yet: its note is grey, a wrong entry's red.
    QPalette palette = label->palette();
    palette.setColor(
        QPalette::WindowText, onlyRequired ? this->palette().color(QPalette::PlaceholderText) : errorRed);
    label->setPalette(palette);
}

// Adds a panel above the form with what the profile was read from. An empty list of lines or a
// null photo leaves out its part. Each call inserts another panel at the top and replaces none.
void ProfileEditorScreen::showSource(
    const QString &heading, const QImage &photo, const QStringList &zoneLines)
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("readFromPanel"));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(16, 12, 16, 4);
    auto *column = new QVBoxLayout;
    auto *title = new QLabel(heading, panel);
    title->setObjectName(QStringLiteral("readFromHeading"));
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    title->setFont(bold);
    title->setWordWrap(true);
    column->addWidget(title);
    if (!zoneLines.isEmpty()) {
        auto *zone = new QLabel(zoneLines.join(u'\n'), panel);
        zone->setObjectName(QStringLiteral("readFromZone"));
        // A fixed-width font keeps the characters of the lines in columns under each other.
        zone->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        zone->setTextInteractionFlags(Qt::TextSelectableByMouse);
        zone->setAccessibleName(tr("The zone as read"));
        column->addWidget(zone);
    }
    column->addStretch(1);
    row->addLayout(column, 1);
    if (!photo.isNull()) {
        auto *picture = new QLabel(panel);
        picture->setObjectName(QStringLiteral("readFromPhoto"));
        // The photo is fitted into 320 by 220 with its proportions kept: 1600 by 1200 becomes 293
        // by 220. A smaller one is enlarged in the same way.
        picture->setPixmap(
            QPixmap::fromImage(photo.scaled(QSize(320, 220), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        picture->setAccessibleName(tr("The passport photo"));
        row->addWidget(picture, 0, Qt::AlignTop);
    }
    m_outer->insertWidget(0, panel);
}

// Puts the expiry warning into the label that otherwise shows the field's error. The text is kept
// in m_expiryWarning and not in m_messages, because isValid looks only at the latter and would
// hold Save back.
void ProfileEditorScreen::showExpiryWarning()
{
    m_expiryWarning.clear();
    const QString expiry = textOf(QStringLiteral("expiryDate"));
    // An error on the date has the label to itself; the old warning has already been cleared.
    if (m_messages.contains(QStringLiteral("expiryDate")))
        return;
    // PassportValidity reads nothing but the expiry date, so an otherwise empty profile is enough
    // to ask it.
    PassportProfile probe;
    probe.expiryDateIso = expiry.trimmed();
    m_expiryWarning = PassportValidity::warning(probe);
    QLabel *label = m_messageLabels.value(QStringLiteral("expiryDate"));
    if (!label || m_expiryWarning.isEmpty())
        return;
    label->setText(m_expiryWarning);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, warningAmber);
    label->setPalette(palette);
}

// Ends in one of three ways: the text stands for one code and is replaced by it, it matches
// nothing and is at most tidied, or it fits several states and a menu opens. The menu does not
// block, so the method returns before a choice is made.
void ProfileEditorScreen::resolveCountry(QLineEdit *field)
{
    // One press of Enter can come here twice, from saveOnEnter and from editingFinished. The flag
    // keeps the second call from opening another menu.
    if (m_choosingCountry || field->text().trimmed().isEmpty())
        return;
    const CountryCompleter::Resolution resolution = CountryCompleter::resolve(field->text());
    if (!resolution.code.isEmpty()) {
        if (resolution.code != field->text())
            field->setText(resolution.code);
        return;
    }
    if (resolution.choices.isEmpty()) {
        // A code no state has is still shown as it would be stored, beside its message.
        const QString code = rules::normalisedCode(field->text());
        // Only a text as short as a code is rewritten. A longer one is probably a misspelt name
        // and stays as typed, so that it can be corrected.
        if (code.size() <= 3 && code != field->text())
            field->setText(code);
        return;
    }
    // A name several states answer to ("Congo", "Congolese"): the traveller says which.
    m_choosingCountry = true;
    QPointer<QMenu> menu = new QMenu(field);
    menu->setObjectName(QStringLiteral("countryChoices"));
    menu->setAccessibleName(tr("Which country?"));
    // popup returns at once, so the menu has to outlive this method; it deletes itself when
    // closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const QString &choice : resolution.choices) {
        QAction *action = menu->addAction(choice);
        // The code is the part of the choice before its first space.
        const QString code = choice.section(QLatin1Char(' '), 0, 0);
        connect(action, &QAction::triggered, field, [field, code] {
            field->setText(code);
            field->setFocus(Qt::OtherFocusReason);
        });
    }
    // The signal comes whether an entry was picked or the menu was dismissed, so the flag cannot
    // stay set after the menu has gone.
    connect(menu, &QMenu::aboutToHide, this, [this] { m_choosingCountry = false; });
    menu->popup(field->mapToGlobal(QPoint(0, field->height())));
}

void ProfileEditorScreen::saveOnEnter(QLineEdit *field)
{
    // Enter in an open completion list picks the entry; only Enter in the form itself saves.
    if (field->completer() && field->completer()->popup() && field->completer()->popup()->isVisible())
        return;
    if (field->completer())
        resolveCountry(field);
    // After the field's own handling of the key (a name turned into its code) has run.
    QPointer<ProfileEditorScreen> self(this);
    // The conditions are read when the timer fires, not now. By then a typed "Thailand" may have
    // become "THA" and enabled Save, or the country menu is open and this Enter saves nothing.
    QTimer::singleShot(0, this, [self] {
        if (self && self->m_save->isEnabled() && !self->m_asking && !self->m_choosingCountry)
            runFromUi(self->save(), self);
    });
}

// Save needs a valid form as well, so ending a save does not by itself switch the button on;
// Cancel depends on the saving alone.
void ProfileEditorScreen::setSaving(bool saving)
{
    m_saving = saving;
    m_save->setEnabled(isValid() && !saving);
    m_cancel->setEnabled(!saving);
}

// Stores the form and closes the screen with the result. When storing fails, the screen stays open
// with a message and the entries are kept. A call during a running save or with an invalid form
// does nothing, so callers need not check first.
QCoro::Task<> ProfileEditorScreen::save()
{
    if (m_saving || !isValid())
        co_return;
    // The record and the flags are taken before the first wait. They live in the coroutine, so
    // they remain usable if the screen is destroyed meanwhile.
    const PassportProfile edited = editedProfile();
    const bool isNewProfile = isNew();
    const bool unchanged = edited == m_original;
    ProfilesController &profiles = m_profiles;
    QPointer<ProfileEditorScreen> self(this);
    setSaving(true);
    std::optional<PassportProfile> stored;
    QString failure;
    try {
        // A new profile closes with the record that add hands back. An existing one closes with
        // the edited record, and when nothing was changed the store is not called at all.
        if (isNewProfile)
            stored = co_await profiles.add(edited);
        else if (unchanged || co_await profiles.update(edited))
            stored = edited;
        else
            failure = tr("This profile was deleted while you were editing it, so it was not saved.");
    } catch (const std::exception &e) {
        failure = tr("The profile was not saved: %1").arg(QString::fromUtf8(e.what()));
    }
    // By now the store has answered. If the user has left the screen, there is nothing here to
    // close and no place for the message.
    if (!self || !self->isShown())
        co_return;
    setSaving(false);
    if (!stored) {
        Toaster::of(this).replace(failure);
        co_return;
    }
    // ProfileDetailScreen::editProfile takes the profile out of this variant again; a valid
    // variant is its sign that something was saved.
    closeWithResult(QVariant::fromValue(*stored));
}

// Going back is ignored while a save is running, since that save closes the screen itself or
// reports why it could not.
void ProfileEditorScreen::goBack()
{
    if (!m_saving)
        runFromUi(confirmLeave(), this);
}

// Leaves at once when there is nothing to lose, and otherwise asks. After Save the closing is left
// to save, so a failed save keeps the screen open; Keep changes nothing.
QCoro::Task<> ProfileEditorScreen::confirmLeave()
{
    if (m_asking)
        co_return;
    if (!hasChanges()) {
        closeWithResult(QVariant());
        co_return;
    }
    QPointer<ProfileEditorScreen> self(this);
    const QString question = isNew() ? tr("Save this new profile before leaving?")
                                     : tr("Save the changes to this profile before leaving?");
    const LeaveChoice choice = co_await askAboutChanges(question);
    if (!self || !self->isShown())
        co_return;
    if (choice == LeaveChoice::Discard)
        closeWithResult(QVariant());
    else if (choice == LeaveChoice::Save)
        co_await save();
}

// Completes with true when the window may close. Unlike confirmLeave it does not close the screen
// on Discard, as the whole window is about to go.
QCoro::Task<bool> ProfileEditorScreen::mayQuit()
{
    // A question already up is the answer to wait for: the window stays until it is given.
    if (m_asking || m_saving)
        co_return false;
    if (!hasChanges())
        co_return true;
    QPointer<ProfileEditorScreen> self(this);
    const QString question = isNew() ? tr("Save this new profile before quitting?")
                                     : tr("Save the changes to this profile before quitting?");
    const LeaveChoice choice = co_await askAboutChanges(question);
    // If the screen went away while the question was up, it holds no more unsaved work and does
    // not stop the window.
    if (!self || !self->isShown())
        co_return true;
    if (choice == LeaveChoice::Discard)
        co_return true;
    if (choice == LeaveChoice::Keep)
        co_return false;
    co_await save();
    // A profile that could not be saved keeps the screen, its message and the window open.
    co_return !self || !self->isShown();
}

// Shows the question and waits for the answer. m_asking is set for that time, so that neither a
// second question nor a save by Enter can start underneath.
QCoro::Task<ProfileEditorScreen::LeaveChoice> ProfileEditorScreen::askAboutChanges(QString question)
{
    QPointer<ProfileEditorScreen> self(this);
    m_asking = true;
    QPointer<QMessageBox> box = new QMessageBox(this);
    box->setObjectName(QStringLiteral("unsavedChangesDialog"));
    box->setIcon(QMessageBox::NoIcon);
    box->setWindowTitle(tr("Unsaved changes"));
    box->setTextFormat(Qt::PlainText);
    box->setText(question);
    if (!isValid())
        box->setInformativeText(tr("Some fields need correcting before it can be saved."));
    QPushButton *saveButton = box->addButton(tr("Save"), QMessageBox::AcceptRole);
    saveButton->setObjectName(QStringLiteral("saveButton"));
    // With an invalid form save would return without doing anything, so the button is off and the
    // text above says why.
    saveButton->setEnabled(isValid());
    QPushButton *discard = box->addButton(tr("Discard"), QMessageBox::DestructiveRole);
    discard->setObjectName(QStringLiteral("discardButton"));
    QPushButton *keep = box->addButton(tr("Keep editing"), QMessageBox::RejectRole);
    keep->setObjectName(QStringLiteral("keepEditingButton"));
    // Enter and Escape keep the work: leaving takes a deliberate choice.
    box->setDefaultButton(keep);
    box->setEscapeButton(keep);
    box->open();
    co_await dialogAnswer(box);
    // The box is a child of this screen. If both were destroyed during the wait, the pointer is
    // null and no button counts as clicked.
    QAbstractButton *clicked = box ? box->clickedButton() : nullptr;
    if (box)
        box->deleteLater();
    // m_asking is a member, so it may be reset only while the screen still exists.
    if (self)
        m_asking = false;
    if (clicked && clicked == discard)
        co_return LeaveChoice::Discard;
    if (clicked && clicked == saveButton)
        co_return LeaveChoice::Save;
    // Everything that is not a clear Discard or Save ends here, a box that has disappeared
    // included, so no work is dropped by accident.
    co_return LeaveChoice::Keep;
}
