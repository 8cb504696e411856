/*
 * A row that shows the passport profiles and sends the user's wishes out as signals; only the
 * debug switch sets its service directly. Changes in the profiles, the active profile, the
 * autofill run and the passport import each lead to a method that redraws its part. fillPicker and
 * showAutofillRunning both end in showActiveProfile, which settles the selection and which buttons
 * can be pressed. A pick is only announced through profileChosen; the active profile itself is not
 * changed here.
 */
#include "profile_bar.h"

#include "ui/translated.h"

#include "features/autofill/form_autofill.h"
#include "features/passport_capture/passport_import.h"
#include "features/passport_capture/profile_source_menu.h"
#include "features/profiles/passport_validity.h"
#include "features/profiles/profiles_controller.h"
#include "platform/target_platform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace {

// Busy wins over the platform: the hourglass is the same everywhere, and only the idle glyph
// differs.
QString createProfileGlyph(bool busy)
{
    if (busy)
        return QStringLiteral("⏳");
    return currentTargetPlatform() == TargetPlatform::Windows ? QStringLiteral("👤+") : QStringLiteral("📷");
}

} // namespace

// The profiles and the active id are kept as references and read at each refresh, so both must
// outlive the bar. The autofill and import services are used here only for their start values and
// connections.
ProfileBar::ProfileBar(ProfilesController &profiles, ActiveProfileId &activeProfileId, FormAutofill &autofill,
    PassportImport &passportImport, QWidget *parent)
    : QWidget(parent)
    , m_profiles(profiles)
    , m_activeProfileId(activeProfileId)
    , m_label(new QLabel(this))
    , m_picker(new QComboBox(this))
    , m_editButton(new QToolButton(this))
    , m_createButton(new QToolButton(this))
    , m_createMenu(new QMenu(this))
    , m_debugSwitch(new QCheckBox(this))
    , m_autofillButton(new QPushButton(this))
{
    setObjectName(QStringLiteral("profileBar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 4);

    m_picker->setObjectName(QStringLiteral("profilePicker"));
    m_picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_picker->setMinimumContentsLength(16);
    m_picker->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_label->setBuddy(m_picker);
    // activated reports the user's picks only, so the index set by showActiveProfile is not sent
    // back as a choice.
    connect(m_picker, &QComboBox::activated, this, [this](int index) {
        const QVariant id = m_picker->itemData(index);
        if (id.isValid())
            Q_EMIT profileChosen(id.toString());
    });

    QFont glyphFont = m_createButton->font();
    // Glyphs are drawn at one and a half times the button's text size, so 10 pt becomes 15 pt.
    glyphFont.setPointSizeF(glyphFont.pointSizeF() * 1.5);

    m_editButton->setObjectName(QStringLiteral("editProfileButton"));
    m_editButton->setAutoRaise(true);
    m_editButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_editButton->setText(QStringLiteral("✏️"));
    m_editButton->setFont(glyphFont);
    connect(m_editButton, &QToolButton::clicked, this, &ProfileBar::editProfileRequested);

    m_createButton->setObjectName(QStringLiteral("createProfileButton"));
    m_createButton->setAutoRaise(true);
    m_createButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_createButton->setFont(glyphFont);
    // A click opens the menu at once, so a request to create a profile leaves only through a menu
    // entry, which supplies the source.
    m_createButton->setPopupMode(QToolButton::InstantPopup);
    m_createButton->setMenu(m_createMenu);
    // The arrow a menu button draws would crowd the glyph; the tooltip says what the button does.
    m_createButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    m_createMenu->setObjectName(QStringLiteral("createProfileMenu"));
    addProfileSourceActions(
        m_createMenu, [this](ProfileSource source) { Q_EMIT createProfileRequested(source); });

    // The label and the switch share a box so that one tooltip, set on the box, serves both.
    auto *debugBox = new QWidget(this);
    debugBox->setObjectName(QStringLiteral("debugBox"));
    auto *debugRow = new QHBoxLayout(debugBox);
    debugRow->setContentsMargins(0, 0, 0, 0);
    auto *debugLabel = new QLabel(debugBox);
    m_debugSwitch->setParent(debugBox);
    m_debugSwitch->setObjectName(QStringLiteral("debugSwitch"));
    // Set before the connections below, so the start value is not sent back to the service.
    m_debugSwitch->setChecked(autofill.debugEnabled());
    debugLabel->setBuddy(m_debugSwitch);
    // The switch and the service are joined both ways. This does not go round in circles, because
    // setChecked emits toggled only when the state really changes.
    connect(m_debugSwitch, &QCheckBox::toggled, &autofill, &FormAutofill::setDebugEnabled);
    connect(&autofill, &FormAutofill::debugEnabledChanged, m_debugSwitch, &QCheckBox::setChecked);
    debugRow->addWidget(debugLabel);
    debugRow->addWidget(m_debugSwitch);

    m_autofillButton->setObjectName(QStringLiteral("autofillButton"));
    // While a run is going on, pressing the button again stops it.
    connect(m_autofillButton, &QPushButton::clicked, this, &ProfileBar::autofillRequested);
    connect(&autofill, &FormAutofill::runningChanged, this, &ProfileBar::showAutofillRunning);

    row->addWidget(m_label);
    row->addWidget(m_picker, 1);
    row->addWidget(m_editButton);
    row->addStretch(0);
    row->addWidget(m_createButton);
    row->addWidget(debugBox);
    row->addWidget(m_autofillButton);

    connect(&profiles, &ProfilesController::profilesChanged, this, &ProfileBar::fillPicker);
    connect(&activeProfileId, &ActiveProfileId::activeProfileChanged, this, &ProfileBar::showActiveProfile);
    connect(&passportImport, &PassportImport::runningChanged, this, &ProfileBar::showImportRunning);
    // The signals report later changes only, so the state at the start is fetched here.
    fillPicker();
    showImportRunning(passportImport.running());
    keepTranslated(this, [this, debugBox, debugLabel] {
        m_label->setText(tr("Profile"));
        m_picker->setAccessibleName(tr("Profile"));
        m_editButton->setToolTip(tr("Edit profile"));
        m_editButton->setAccessibleName(tr("Edit profile"));
        m_createButton->setToolTip(tr("Create profile"));
        m_createButton->setAccessibleName(tr("Create profile"));
        debugBox->setToolTip(tr("Autofill debug"));
        debugLabel->setText(tr("Debug"));
        m_debugSwitch->setAccessibleName(tr("Autofill debug"));
        // Wide enough for both of its texts, so that the bar does not shift when a run starts.
        const bool running = m_autofillRunning;
        // Both texts are put on the button in turn to measure them: hints of 130 and 100 pixels
        // give a minimum of 130. The measuring calls overwrite m_autofillRunning, so the real
        // state is saved first and put back last; otherwise retranslating during a run would show
        // the idle button.
        m_autofillButton->setMinimumWidth(0);
        showAutofillRunning(true);
        const int runningWidth = m_autofillButton->sizeHint().width();
        showAutofillRunning(false);
        m_autofillButton->setMinimumWidth(std::max(runningWidth, m_autofillButton->sizeHint().width()));
        showAutofillRunning(running);
        fillPicker(); // the badges of expiring passports
    });
}

void ProfileBar::addBesidePicker(QWidget *widget)
{
    // The cast relies on the constructor having installed a QHBoxLayout. Each widget goes directly
    // after the edit button, so adding A and then B gives the order B, A.
    auto *row = static_cast<QHBoxLayout *>(layout());
    row->insertWidget(row->indexOf(m_editButton) + 1, widget);
}

void ProfileBar::setTravellerOrder(const QStringList &profileIds)
{
    if (m_travellerOrder == profileIds)
        return;
    // Ids that match no profile do no harm, since fillPicker looks the profiles up in this list
    // and not the other way round.
    m_travellerOrder = profileIds;
    fillPicker();
}

void ProfileBar::fillPicker()
{
    QList<PassportProfile> profiles = m_profiles.profiles();
    // The trip's travellers first, in the order they travel; the others after, as stored.
    std::stable_sort(
        profiles.begin(), profiles.end(), [this](const PassportProfile &a, const PassportProfile &b) {
            // Profiles outside the trip share the rank after its last traveller, and the stable
            // sort keeps their stored order. With the trip order B, A and the stored order A, C,
            // B, D the ranks are 1, 2, 0, 2, which gives B, A, C, D.
            const auto rank = [this](const PassportProfile &p) {
                const qsizetype at = m_travellerOrder.indexOf(p.id);
                return at < 0 ? m_travellerOrder.size() : at;
            };
            return rank(a) < rank(b);
        });
    // The list is rebuilt only if its length, an id or a shown text differs, so a new name or
    // badge counts as a change while a refresh without one leaves the items alone.
    bool same = m_picker->count() == profiles.size();
    for (qsizetype i = 0; same && i < profiles.size(); ++i)
        same = m_picker->itemData(int(i)).toString() == profiles[i].id
            && m_picker->itemText(int(i))
                == PassportValidity::withBadge(profiles[i].displayName(), profiles[i]);
    if (!same) {
        m_picker->clear();
        for (const PassportProfile &profile : profiles) {
            // A passport that will not pass a border carries a badge and says why.
            m_picker->addItem(PassportValidity::withBadge(profile.displayName(), profile), profile.id);
            if (const QString warning = PassportValidity::warning(profile); !warning.isEmpty())
                m_picker->setItemData(m_picker->count() - 1, warning, Qt::ToolTipRole);
        }
    }
    // Without profiles the picker, its label and the edit button disappear, while the create and
    // autofill buttons stay.
    m_picker->setVisible(!profiles.isEmpty());
    m_label->setVisible(!profiles.isEmpty());
    m_editButton->setVisible(!profiles.isEmpty());
    // Needed after each rebuild, because clear() drops the selection and the first item added
    // becomes current by itself.
    showActiveProfile();
}

void ProfileBar::showActiveProfile()
{
    const std::optional<QString> id = m_activeProfileId.value();
    // With no active profile, or one that is not in the list, the index is -1 and the picker shows
    // no choice.
    const int index = id ? m_picker->findData(*id) : -1;
    m_picker->setCurrentIndex(index);
    // The same button stops a run, so it must stay enabled during one even when no profile is
    // selected.
    m_autofillButton->setEnabled(index >= 0 || m_autofillRunning);
    // A greyed button says why it is greyed; a running one that pressing it stops the run.
    const QString why = m_autofillRunning ? tr("Autofill is running: press to stop it (Esc)")
        : index >= 0                      ? tr("Fill this page from the chosen profile (Ctrl+Shift+L)")
        : m_picker->count() == 0
        ? tr("Add a traveller first: Autofill fills forms from a passport profile.")
        : tr("Choose a traveller first: Autofill fills forms from the chosen profile.");
    m_autofillButton->setToolTip(why);
    m_autofillButton->setAccessibleDescription(why);
    // Unlike autofill, editing needs a selected profile even while a run is going on.
    m_editButton->setEnabled(index >= 0);
}

void ProfileBar::showAutofillRunning(bool running)
{
    // Must be set before showActiveProfile is called below, which reads it for the button's state
    // and tooltip.
    m_autofillRunning = running;
    m_autofillButton->setText(running ? tr("⏹ Stop autofill") : tr("🪄 Autofill"));
    m_autofillButton->setAccessibleName(running ? tr("Stop autofill") : tr("Autofill"));
    // A run that ends after its profile was removed leaves the button as the profile says.
    showActiveProfile();
}

void ProfileBar::showImportRunning(int running)
{
    // Any count above 0 means busy: when two imports fall to one the hourglass stays, and it goes
    // at 0. The button is not disabled meanwhile, so another profile can still be requested.
    m_createButton->setProperty("busy", running > 0);
    m_createButton->setText(createProfileGlyph(running > 0));
}
