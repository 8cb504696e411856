/*
 * Two drop-down lists offer bookmarked sites by country, a star button stores the chosen pair as
 * the homepage, and two buttons ask for the settings. A pick changes the selection fields first,
 * and showSelection then brings both lists and the star in line with them. The selection and the
 * homepage are separate pairs of fields, and the star is filled while they agree. The constructor
 * reads no preferences: until loadLauncherDefaults is called, the bar shows the first bookmark
 * with an empty star.
 */
#include "launcher_bar.h"

#include "ui/translated.h"

#include "country_bookmarks.h"
#include "platform/preferences_store.h"
#include "ui/captioned_field.h"
#include "ui/list_icons.h"
#include "ui/ui_task.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QPointer>
#include <QToolButton>
#include <QUrl>

#include <algorithm>

namespace {
// The homepage is stored as two separate values, so one may be present without the other. Changing
// either key loses the homepages already stored.
const QString kLauncherCountryKey = QStringLiteral("launcher.default.country");
const QString kLauncherSiteKey = QStringLiteral("launcher.default.site");
} // namespace

// The bookmarks must hold at least one country, and the first country at least one site, because
// both first() calls run here unchecked.
LauncherBar::LauncherBar(PreferencesStore &preferences, QWidget *parent)
    : QWidget(parent)
    , m_preferences(preferences)
    , m_selectedCountry(countryBookmarks().first().first)
    , m_selectedSiteUrl(countryBookmarks().first().second.first().url)
    , m_countryPicker(new QComboBox(this))
    , m_sitePicker(new QComboBox(this))
    , m_homeButton(new QToolButton(this))
{
    setObjectName(QStringLiteral("launcherBar"));
    // A QWidget subclass does not paint a style sheet background without this attribute. The rule
    // below finds the bar by its object name, so the two must change together.
    setAttribute(Qt::WA_StyledBackground);
    // A shade off the window's own colour, on light and dark desktops alike.
    const QColor window = palette().color(QPalette::Window);
    // lightness() runs from 0 to 255, so 128 parts dark from light. A light grey of 240 becomes
    // about 226 with darker(106).
    const QColor ground = window.lightness() < 128 ? window.lighter(135) : window.darker(106);
    setStyleSheet(QStringLiteral("QWidget#launcherBar { background: %1; }").arg(ground.name()));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);

    auto *logo = new QToolButton(this);
    logo->setObjectName(QStringLiteral("logoButton"));
    logo->setAutoRaise(true);
    logo->setIcon(QIcon(QStringLiteral(":/assets/logo.png")));
    logo->setIconSize(QSize(24, 24));
    connect(logo, &QToolButton::clicked, this, &LauncherBar::settingsRequested);
    // The logo leads to settings too, but nothing about it says so: a gear does.
    auto *settings = new QToolButton(this);
    settings->setObjectName(QStringLiteral("settingsButton"));
    settings->setAutoRaise(true);
    settings->setIcon(listIcon(ListIcon::Settings, palette().color(QPalette::ButtonText)));
    settings->setIconSize(QSize(20, 20));
    connect(settings, &QToolButton::clicked, this, &LauncherBar::settingsRequested);

    m_countryPicker->setObjectName(QStringLiteral("countryPicker"));
    m_countryPicker->setFixedWidth(170);
    // The item data keeps the untranslated country, and lookups go by that data, so the shown text
    // can change with the language.
    for (const auto &[country, sites] : countryBookmarks())
        m_countryPicker->addItem(countryLabel(country), country);
    // activated comes only from the user's own pick, not from setCurrentIndex, so showSelection
    // can move the index without starting another pick.
    connect(m_countryPicker, &QComboBox::activated, this, [this](int index) {
        const QVariant value = m_countryPicker->itemData(index);
        onCountryPicked(value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt);
    });

    m_sitePicker->setObjectName(QStringLiteral("sitePicker"));
    m_sitePicker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_sitePicker->setMinimumContentsLength(12);
    m_sitePicker->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // activated also comes when the current item is picked again. That is how the site preselected
    // by a change of country can be opened.
    connect(m_sitePicker, &QComboBox::activated, this, [this](int index) {
        const QVariant value = m_sitePicker->itemData(index);
        onSitePicked(value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt);
    });

    m_homeButton->setObjectName(QStringLiteral("homeButton"));
    m_homeButton->setAutoRaise(true);
    connect(m_homeButton, &QToolButton::clicked, this, [this] { runFromUi(saveLauncherDefaults(), this); });

    row->addWidget(logo);
    row->addWidget(settings);
    row->addWidget(captionedField(
        this, [] { return tr("Country"); }, m_countryPicker));
    row->addWidget(captionedField(
                       this, [] { return tr("Popular visa / arrival links"); }, m_sitePicker),
        1);
    row->addWidget(m_homeButton, 0, Qt::AlignBottom);
    showSelection();
    // Item texts are replaced in place instead of refilling the lists, which keeps the selection
    // and the item data.
    keepTranslated(this, [this, logo, settings] {
        for (const auto &[button, tip] : {std::pair {logo, tr("Settings / Profiles")},
                 std::pair {settings, tr("Settings")}, std::pair {m_homeButton, tr("Set as homepage")}}) {
            button->setToolTip(tip);
            button->setAccessibleName(tip);
        }
        for (int i = 0; i < m_countryPicker->count(); ++i)
            m_countryPicker->setItemText(i, countryLabel(m_countryPicker->itemData(i).toString()));
        // Goes by the country the list was filled for, so the addresses looked up are those the
        // list was given.
        if (const auto *sites = bookmarksOf(m_sitesOfCountry)) {
            for (const BookmarkSite &site : *sites)
                m_sitePicker->setItemText(m_sitePicker->findData(site.url), bookmarkName(site.label));
        }
    });
}

QString LauncherBar::countryLabel(const QString &country)
{
    // The flag is looked up by the untranslated country, so callers pass the item data and not the
    // shown text.
    return countryFlag(country) + QLatin1Char(' ') + bookmarkName(country);
}

std::optional<QString> LauncherBar::loadLauncherDefaults()
{
    const std::optional<QString> storedCountry = m_preferences.getString(kLauncherCountryKey);
    const std::optional<QString> storedSite = m_preferences.getString(kLauncherSiteKey);
    if (storedCountry) {
        if (const auto *sites = bookmarksOf(*storedCountry)) {
            m_selectedCountry = *storedCountry;
            // A missing stored site counts as unknown, and the check comes first so that an empty
            // optional is not read.
            const bool known = storedSite
                && std::any_of(sites->begin(), sites->end(),
                    [&](const BookmarkSite &s) { return s.url == *storedSite; });
            m_selectedSiteUrl = known ? *storedSite : sites->first().url;
        }
    }
    // The homepage fields take the stored values as they are, even when the selection fell back.
    // If the stored site has left its country's list, the first site is selected and the star
    // stays empty.
    m_homeCountry = storedCountry;
    m_homeSiteUrl = storedSite;
    showSelection();
    return m_selectedSiteUrl;
}

QCoro::Task<> LauncherBar::saveLauncherDefaults()
{
    // The bar may be deleted, or another site picked, while a write is pending. What the writes
    // and the message need is therefore taken before the first co_await.
    QPointer<LauncherBar> self(this);
    PreferencesStore &preferences = m_preferences;
    const QString country = m_selectedCountry;
    const std::optional<QString> site = m_selectedSiteUrl;
    co_await preferences.setString(kLauncherCountryKey, country);
    if (site)
        co_await preferences.setString(kLauncherSiteKey, *site);
    // Both writes go through the store reference, so they finish even when the bar is gone. Only
    // the fields, the star and the message are skipped then.
    if (!self)
        co_return;
    // Set after the writes, so a write that throws leaves the star as it was.
    m_homeCountry = country;
    m_homeSiteUrl = site;
    showSelection();
    QString name;
    if (const auto *sites = bookmarksOf(country)) {
        for (const BookmarkSite &s : *sites) {
            if (site && s.url == *site) {
                name = bookmarkName(s.label);
                break;
            }
        }
    }
    if (name.isEmpty())
        name = site.value_or(tr("site", "the homepage when it has no name"));
    Q_EMIT messageQueued(tr("Set %1 as homepage").arg(name));
}

void LauncherBar::onCountryPicked(std::optional<QString> country)
{
    if (!country)
        return;
    const auto *sites = bookmarksOf(*country);
    m_selectedCountry = *country;
    // Preselects the first site without opening it. A country without sites leaves no selection,
    // which disables the star.
    m_selectedSiteUrl
        = (sites && !sites->isEmpty()) ? std::optional<QString>(sites->first().url) : std::nullopt;
    showSelection();
}

void LauncherBar::onSitePicked(std::optional<QString> url)
{
    // Must be taken before the selection changes. After a change from country A to B and a pick of
    // B's second site, it holds B with its first site, so undoPick does not go back to A.
    m_beforePick = {m_selectedCountry, m_selectedSiteUrl};
    m_selectedSiteUrl = url;
    showSelection();
    if (url && !url->isEmpty())
        Q_EMIT siteChosen(QUrl(*url));
}

// Goes back one step only: the saved pair is dropped, and a second call does nothing. No
// siteChosen is emitted, so undoing opens no page.
void LauncherBar::undoPick()
{
    if (!m_beforePick)
        return;
    m_selectedCountry = m_beforePick->country;
    m_selectedSiteUrl = m_beforePick->site;
    m_beforePick.reset();
    showSelection();
}

void LauncherBar::fillSitePicker()
{
    // Only a change of country refills the list, so an open list never changes under the user.
    if (m_sitesOfCountry == m_selectedCountry && m_sitePicker->count() > 0)
        return;
    m_sitesOfCountry = m_selectedCountry;
    m_sitePicker->clear();
    if (const auto *sites = bookmarksOf(m_selectedCountry)) {
        for (const BookmarkSite &site : *sites)
            m_sitePicker->addItem(bookmarkName(site.label), site.url);
    }
}

void LauncherBar::showSelection()
{
    m_countryPicker->setCurrentIndex(m_countryPicker->findData(m_selectedCountry));
    // The list must hold the selected country's sites before the address is looked up in it.
    // Filling an empty combo box also makes its first item current, which the next line corrects.
    fillSitePicker();
    m_sitePicker->setCurrentIndex(m_selectedSiteUrl ? m_sitePicker->findData(*m_selectedSiteUrl) : -1);
    // Two empty optionals compare equal, so without the middle test a home country with no site
    // stored or selected would fill the star.
    const bool isHome
        = m_homeCountry == m_selectedCountry && m_homeSiteUrl && m_homeSiteUrl == m_selectedSiteUrl;
    m_homeButton->setText(isHome ? QStringLiteral("★") : QStringLiteral("☆"));
    m_homeButton->setProperty("filled", isHome);
    m_homeButton->setStyleSheet(isHome ? QStringLiteral("QToolButton { color: #ffb300; font-size: 18pt; }")
                                       : QStringLiteral("QToolButton { font-size: 18pt; }"));
    m_homeButton->setEnabled(m_selectedSiteUrl.has_value());
}
