#pragma once

#include <QString>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>

class PreferencesStore;
class QComboBox;
class QToolButton;

// The bar of popular visa and arrival-card sites by country, with the star that makes the chosen
// site the homepage and the logo that opens the settings.
class LauncherBar : public QWidget
{
    Q_OBJECT
public:
    explicit LauncherBar(PreferencesStore &preferences, QWidget *parent = nullptr);

    QString selectedCountry() const { return m_selectedCountry; }
    std::optional<QString> selectedSiteUrl() const { return m_selectedSiteUrl; }
    std::optional<QString> homeCountry() const { return m_homeCountry; }
    std::optional<QString> homeSiteUrl() const { return m_homeSiteUrl; }

    // Selects the stored homepage ("launcher.default.country" and ".site"; a site unknown to its
    // country falls back to the country's first site, an unknown country is ignored) and answers
    // the site to open first.
    std::optional<QString> loadLauncherDefaults();
    // Makes the selected country and site the homepage.
    QCoro::Task<> saveLauncherDefaults();

    // Selecting a country only fills the site picker; selecting a site opens it.
    void onCountryPicked(std::optional<QString> country);
    void onSitePicked(std::optional<QString> url);

    // Shows again the country and site that were selected before the last site picked (a site the
    // traveller chose not to open after all).
    void undoPick();

    static QString countryLabel(const QString &country);

Q_SIGNALS:
    void siteChosen(const QUrl &url);
    void settingsRequested();
    void messageQueued(const QString &text);

private:
    void fillSitePicker();
    void showSelection();

    PreferencesStore &m_preferences;
    QString m_selectedCountry;
    std::optional<QString> m_selectedSiteUrl;
    std::optional<QString> m_homeCountry;
    std::optional<QString> m_homeSiteUrl;
    QString m_sitesOfCountry; // the country whose sites the site picker holds
    QComboBox *m_countryPicker;
    QComboBox *m_sitePicker;
    QToolButton *m_homeButton;
    struct Selection
    {
        QString country;
        std::optional<QString> site;
    };
    std::optional<Selection> m_beforePick;
};
