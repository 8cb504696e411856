/*
 * Edits one trip in a form and hands it to the store. The constructor builds the fields from a
 * copy of the trip and files each under its JSON member name; validate and editedTrip later find
 * them by that same name. Each change runs validate, which rebuilds the messages and decides
 * whether Save is enabled. Save gathers the fields into a new Trip, waits for the store and closes
 * the screen with the stored trip, while Cancel closes it with an empty result.
 */
#include "trip_editor_screen.h"

#include "features/profiles/country_completer.h"
#include "features/profiles/date_field.h"
#include "features/profiles/profiles_controller.h"
#include "platform/toaster.h"
#include "trip_field_rules.h"
#include "trip_store.h"
#include "ui/ui_task.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace rules = TripFieldRules;

namespace {

// Blank input counts as not given: "  " becomes nullopt, so it is stored as null and not as an
// empty text.
std::optional<QString> textOrNone(const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? std::nullopt : std::optional(t);
}

} // namespace

TripEditorScreen::TripEditorScreen(
    TripStore &trips, const ProfilesController &profiles, Trip trip, QWidget *parent)
    : Screen(parent)
    , m_trips(trips)
    , m_original(std::move(trip))
    , m_form(new QFormLayout)
    , m_travellers(new QListWidget(this))
    , m_save(new QPushButton(tr("Save"), this))
{
    setObjectName(QStringLiteral("tripEditorScreen"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *body = new QWidget(scroll);
    auto *bodyColumn = new QVBoxLayout(body);
    // m_form was made without a parent; adding it here gives it to the body's layout. Fields added
    // later become children of body and scroll with it.
    bodyColumn->addLayout(m_form);
    bodyColumn->addStretch(1);
    body->setMaximumWidth(760);
    m_form->setContentsMargins(16, 8, 16, 16);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    // The parameter was moved into m_original and must not be read any more, hence this reference.
    const Trip &t = m_original;
    addText(QStringLiteral("name"), tr("Name of the trip"), t.name, tr("e.g. Bangkok, March"));
    QLineEdit *destination = addText(QStringLiteral("destinationCountry"), tr("Destination country"),
        t.destinationCountry, tr("e.g. THA or Thailand"));
    destination->setCompleter(new CountryCompleter(destination));
    // The dates need a DateField where addText makes a plain line edit, so its steps are repeated
    // here. Both have to file the field and its message label under the member's name, or validate
    // would not find them.
    for (const auto &[name, label, value] : {
             std::tuple {QStringLiteral("arrivalDate"), tr("Arrival"), t.arrivalDate},
             std::tuple {QStringLiteral("departureDate"), tr("Departure"), t.departureDate},
         }) {
        auto *date = new DateField(this);
        date->setObjectName(name + QStringLiteral("Field"));
        date->setAccessibleName(label);
        // Set before textChanged is connected. Otherwise a filled date would run validate while
        // later fields are still missing from m_texts, and it would call text() on a null pointer.
        date->setText(value.value_or(QString()));
        m_texts.insert(name, date);
        auto *message = new QLabel(this);
        message->setObjectName(name + QStringLiteral("Message"));
        m_messageLabels.insert(name, message);
        auto *row = new QVBoxLayout;
        row->setSpacing(0);
        row->addWidget(date);
        row->addWidget(message);
        m_form->addRow(label, row);
        connect(date, &QLineEdit::textChanged, this, &TripEditorScreen::validate);
    }
    // The labels stand in the order of travelModes(): "Air" for AIR, "Land" for LAND, "Sea" for
    // SEA.
    addChoice(QStringLiteral("travelMode"), tr("Travelling by"), Trip::travelModes(),
        {tr("Air"), tr("Land"), tr("Sea")}, t.travelMode);
    addText(QStringLiteral("transportNo"), tr("Flight, vessel or vehicle number"), t.transportNo,
        tr("e.g. TG 931"));
    QLineEdit *boarding = addText(QStringLiteral("boardingCountry"), tr("Country boarded in"),
        t.boardingCountry, tr("e.g. D or Germany"));
    boarding->setCompleter(new CountryCompleter(boarding));
    addText(QStringLiteral("boardingPort"), tr("Airport or port boarded at"), t.boardingPort, tr("e.g. FRA"));
    addChoice(QStringLiteral("purpose"), tr("Purpose"), Trip::purposes(),
        {tr("Holiday"), tr("Business"), tr("Meeting"), tr("Education"), tr("Employment"), tr("Medical"),
            tr("Transit"), tr("Visiting"), tr("Other")},
        t.purpose);
    addChoice(QStringLiteral("accommodationType"), tr("Staying at"), Trip::accommodationTypes(),
        {tr("Hotel"), tr("Hostel"), tr("Guest house"), tr("Friends or family"), tr("Apartment"), tr("Other")},
        t.accommodationType);
    addText(QStringLiteral("accommodationName"), tr("Name of the place"), t.accommodationName);
    addText(QStringLiteral("address"), tr("Address"), t.address);
    addText(QStringLiteral("subDistrict"), tr("Sub-district"), t.subDistrict);
    addText(QStringLiteral("district"), tr("District"), t.district);
    addText(QStringLiteral("city"), tr("City"), t.city);
    addText(QStringLiteral("province"), tr("Province or state"), t.province);
    addText(QStringLiteral("postcode"), tr("Post code"), t.postcode);
    // The list is edited as one line: VNM and KHM become "VNM, KHM", and editedTrip splits it at
    // the commas again.
    addText(QStringLiteral("visitedCountries"), tr("Countries visited in the last 14 days"),
        t.visitedCountries.isEmpty() ? std::nullopt
                                     : std::optional(t.visitedCountries.join(QStringLiteral(", "))),
        tr("e.g. VNM, KHM"));

    // Who travels: the trip's travellers first, in their order, then every other profile.
    m_travellers->setObjectName(QStringLiteral("travellersList"));
    m_travellers->setAccessibleName(tr("Travellers"));
    m_travellers->setDragDropMode(QAbstractItemView::InternalMove);
    QList<PassportProfile> ordered;
    // The row order is the travelling order, so the trip's own ids lead. An id without a profile
    // gets no row and is therefore gone from the trip after the next save.
    for (const QString &id : t.travellerIds) {
        if (const auto p = profiles.find(id))
            ordered << *p;
    }
    for (const PassportProfile &p : profiles.profiles()) {
        if (!t.travellerIds.contains(p.id))
            ordered << p;
    }
    for (const PassportProfile &p : std::as_const(ordered)) {
        auto *item = new QListWidgetItem(p.displayName(), m_travellers);
        // The row carries the profile id, because editedTrip needs it and the displayed name is no
        // key.
        item->setData(Qt::UserRole, p.id);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
        item->setCheckState(t.travellerIds.contains(p.id) ? Qt::Checked : Qt::Unchecked);
    }
    // Room for about four rows: at 24 pixels a row, 24 * 4 + 8 = 104. A longer list scrolls.
    m_travellers->setMaximumHeight(m_travellers->sizeHintForRow(0) * 4 + 8);
    m_form->addRow(tr("Travellers (drag to order)"), m_travellers);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 8, 16, 12);
    buttons->addStretch(1);
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    m_save->setObjectName(QStringLiteral("saveButton"));
    buttons->addWidget(cancel);
    buttons->addWidget(m_save);
    outer->addLayout(buttons);
    // The empty QVariant tells the opener that nothing was saved. While a save is running Cancel
    // does nothing, so the screen can't report a cancelled edit that is then stored.
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (!m_saving)
            closeWithResult(QVariant());
    });
    connect(m_save, &QPushButton::clicked, this, [this] { runFromUi(save(), this); });
    setFocusProxy(m_texts.value(QStringLiteral("name")));
    // Runs once all fields exist, since it looks them up without a null check. A trip without a
    // name thus shows "Required" from the start.
    validate();
}

QString TripEditorScreen::title() const
{
    return isNew() ? tr("New Trip") : tr("Edit Trip");
}

// Adds a labelled line with its message below it and files both under name, which must be the
// spelling validate and editedTrip use. The field is returned so that the caller can add a
// completer.
QLineEdit *TripEditorScreen::addText(const QString &name, const QString &label,
    const std::optional<QString> &value, const QString &placeholder)
{
    auto *edit = new QLineEdit(value.value_or(QString()), this);
    edit->setObjectName(name + QStringLiteral("Field"));
    edit->setAccessibleName(label);
    edit->setPlaceholderText(placeholder);
    m_texts.insert(name, edit);
    auto *message = new QLabel(this);
    message->setObjectName(name + QStringLiteral("Message"));
    m_messageLabels.insert(name, message);
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    column->addWidget(edit);
    column->addWidget(message);
    m_form->addRow(label, column);
    // Connected after the initial text is in place, so building the form doesn't start validate
    // too early.
    connect(edit, &QLineEdit::textChanged, this, &TripEditorScreen::validate);
    return edit;
}

// Each item shows a label and carries the stored word as its data, so translation never reaches
// the trip. If shown is shorter than words, the remaining items show the word itself.
QComboBox *TripEditorScreen::addChoice(const QString &name, const QString &label, const QStringList &words,
    const QStringList &shown, const std::optional<QString> &value)
{
    auto *box = new QComboBox(this);
    box->setObjectName(name + QStringLiteral("Field"));
    box->setAccessibleName(label);
    // The empty data marks the choice as absent; editedTrip turns it into nullopt.
    box->addItem(tr("Not given"), QString());
    for (qsizetype i = 0; i < words.size(); ++i)
        box->addItem(shown.value(i, words[i]), words[i]);
    // This row shifts the words by one: SEA is at 2 in travelModes() but at 3 in the box. A word
    // that isn't found falls back to 0, "Not given".
    box->setCurrentIndex(value ? std::max(0, box->findData(*value)) : 0);
    m_choices.insert(name, box);
    m_form->addRow(label, box);
    connect(box, &QComboBox::currentIndexChanged, this, &TripEditorScreen::validate);
    return box;
}

// Checks the whole form anew on each change instead of just the edited field, because some rules
// depend on two fields.
void TripEditorScreen::validate()
{
    m_messages.clear();
    const auto text = [this](const char *name) { return m_texts.value(QLatin1String(name))->text(); };
    const auto check = [this](const QString &name, const std::optional<QString> &problem) {
        if (problem)
            m_messages.insert(name, *problem);
    };
    if (text("name").trimmed().isEmpty())
        m_messages.insert(QStringLiteral("name"), tr("Required"));
    check(QStringLiteral("destinationCountry"), rules::countryCode(text("destinationCountry")));
    check(QStringLiteral("boardingCountry"), rules::countryCode(text("boardingCountry")));
    check(QStringLiteral("arrivalDate"), rules::arrival(text("arrivalDate")));
    // The departure is judged against the arrival, so changing the arrival can set or clear the
    // message under the departure.
    check(QStringLiteral("departureDate"), rules::departure(text("departureDate"), text("arrivalDate")));
    // The flight number rule holds for air travel alone. After a switch to "Land" the message is
    // gone, as m_messages was emptied above.
    if (m_choices.value(QStringLiteral("travelMode"))->currentData().toString() == QLatin1String("AIR"))
        check(QStringLiteral("transportNo"), rules::flightNumber(text("transportNo")));
    // There is one label for the whole list, so the first bad code is reported and the rest wait.
    // Empty parts are skipped, which lets "VNM," pass as one code while the user is still typing.
    for (const QString &code : text("visitedCountries").split(u',', Qt::SkipEmptyParts)) {
        if (const auto problem = rules::countryCode(code)) {
            m_messages.insert(QStringLiteral("visitedCountries"), *problem);
            break;
        }
    }
    // Goes through all labels, not just those with a problem, so that a message that no longer
    // applies is hidden.
    for (auto it = m_messageLabels.cbegin(); it != m_messageLabels.cend(); ++it) {
        it.value()->setText(m_messages.value(it.key()));
        it.value()->setVisible(m_messages.contains(it.key()));
    }
    // The m_saving part matters when the user types during a save: without it the change would
    // enable Save again.
    m_save->setEnabled(isValid() && !m_saving);
}

Trip TripEditorScreen::editedTrip() const
{
    // Starting from the original keeps the id, which no field shows and which update needs to find
    // the trip.
    Trip t = m_original;
    const auto text
        = [this](const char *name) { return textOrNone(m_texts.value(QLatin1String(name))->text()); };
    // Codes are stored in capitals: "tha" becomes "THA" and "tg 931" becomes "TG 931". The
    // boarding port is read with text instead, as it may be a name whose case should stay.
    const auto code = [&text](const char *name) {
        const auto value = text(name);
        return value ? std::optional(value->toUpper()) : std::nullopt;
    };
    const auto choice = [this](const char *name) {
        const QString word = m_choices.value(QLatin1String(name))->currentData().toString();
        return word.isEmpty() ? std::nullopt : std::optional(word);
    };
    t.name = text("name").value_or(QString());
    t.destinationCountry = code("destinationCountry");
    t.arrivalDate = text("arrivalDate");
    t.departureDate = text("departureDate");
    t.travelMode = choice("travelMode");
    t.transportNo = code("transportNo");
    t.boardingCountry = code("boardingCountry");
    t.boardingPort = text("boardingPort");
    t.purpose = choice("purpose");
    t.accommodationType = choice("accommodationType");
    t.accommodationName = text("accommodationName");
    t.address = text("address");
    t.city = text("city");
    t.district = text("district");
    t.subDistrict = text("subDistrict");
    t.province = text("province");
    t.postcode = text("postcode");
    t.visitedCountries.clear();
    for (const QString &c :
        m_texts.value(QStringLiteral("visitedCountries"))->text().split(u',', Qt::SkipEmptyParts)) {
        // SkipEmptyParts keeps a part made of blanks, so it is dropped here: "vnm, , khm" gives
        // VNM and KHM.
        if (const QString trimmed = c.trimmed().toUpper(); !trimmed.isEmpty())
            t.visitedCountries << trimmed;
    }
    // Taken from the rows as they stand now, so dragging sets the order. Rows B checked, A
    // unchecked and C checked give B, C.
    t.travellerIds.clear();
    for (int i = 0; i < m_travellers->count(); ++i) {
        if (m_travellers->item(i)->checkState() == Qt::Checked)
            t.travellerIds << m_travellers->item(i)->data(Qt::UserRole).toString();
    }
    return t;
}

QCoro::Task<> TripEditorScreen::save()
{
    // m_saving stops a second click from adding the trip twice while the first is still waiting.
    if (!isValid() || m_saving)
        co_return;
    // The screen may be destroyed while the coroutine waits for the store; the pointer then turns
    // null, where this would dangle.
    QPointer<TripEditorScreen> self(this);
    m_saving = true;
    m_save->setEnabled(false);
    const Trip edited = editedTrip();
    Trip stored = edited;
    bool kept = true;
    // A new trip continues as the record add returns, so the opener gets what the store made of
    // it. For an existing trip, update answers whether it was still there.
    if (isNew())
        stored = co_await m_trips.add(edited);
    else
        kept = co_await m_trips.update(edited);
    // Has to come before any member is touched after the wait.
    if (!self)
        co_return;
    // Reset before validate runs below, which would otherwise leave Save disabled.
    m_saving = false;
    // The screen stays open with the user's entries, and nothing is reported to the opener.
    if (!kept) {
        Toaster::of(this).replace(tr("This trip was deleted meanwhile; it was not saved."));
        validate();
        co_return;
    }
    // The opener receives the Trip itself, in contrast to the empty result of Cancel.
    closeWithResult(QVariant::fromValue(stored));
}
