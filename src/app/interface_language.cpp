/*
 * Turns a stored or chosen interface language into installed translators and a default locale. The
 * constructor only reads the preference, so nothing takes effect until apply() or choose() runs.
 * Both go through install(), which resolves System to a real language, sets the locale and
 * replaces the translators of the previous call. Those translators are children of the application
 * object, not of this class, so install() can be static and still find them.
 */
#include "interface_language.h"

#include "platform/preferences_store.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

struct Stored
{
    InterfaceLanguage::Choice choice;
    QString value;
};

// Both directions use this table: the constructor looks a choice up by its text, choose() a text
// by its choice. A choice without an entry here would be applied but not stored.
const QList<Stored> &storedValues()
{
    static const QList<Stored> values {
        {InterfaceLanguage::Choice::System, QStringLiteral("system")},
        {InterfaceLanguage::Choice::English, QStringLiteral("en")},
        {InterfaceLanguage::Choice::SimplifiedChinese, QStringLiteral("zh_CN")},
        {InterfaceLanguage::Choice::Thai, QStringLiteral("th")},
    };
    return values;
}

// The translators this program installed are found again by name: the application holds them.
const QString kTranslatorName = QStringLiteral("kelmorTranslator");

// Returns false when no such file loads, which install() counts as no change, so a missing Qt
// translation is harmless.
bool installTranslator(const QString &fileName, const QString &directory)
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    translator->setObjectName(kTranslatorName);
    if (translator->load(fileName, directory))
        return QCoreApplication::installTranslator(translator);
    delete translator;
    return false;
}

} // namespace

InterfaceLanguage::InterfaceLanguage(PreferencesStore &preferences, QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
{
    const QString stored = preferences.getString(preferenceKey()).value_or(QString());
    // An absent preference becomes an empty string, which matches no entry and leaves m_choice at
    // System.
    for (const Stored &value : storedValues()) {
        if (value.value == stored)
            m_choice = value.choice;
    }
}

QCoro::Task<> InterfaceLanguage::choose(Choice choice)
{
    if (choice == m_choice)
        co_return;
    // The choice is set, applied and announced before the first suspension, so the interface does
    // not wait for the preference to be written.
    m_choice = choice;
    apply();
    Q_EMIT choiceChanged(choice);
    for (const Stored &value : storedValues()) {
        if (value.choice == choice)
            co_await m_preferences.setString(preferenceKey(), value.value);
    }
}

void InterfaceLanguage::apply() const
{
    install(m_choice);
}

QList<InterfaceLanguage::Choice> InterfaceLanguage::choices()
{
    return {Choice::System, Choice::English, Choice::SimplifiedChinese, Choice::Thai};
}

QString InterfaceLanguage::nameOf(Choice choice)
{
    switch (choice) {
    case Choice::System:
        return tr("System", "the interface language: as the desktop's");
    case Choice::English:
        return QStringLiteral("English");
    case Choice::SimplifiedChinese:
        return QStringLiteral("简体中文");
    case Choice::Thai:
        return QStringLiteral("ไทย");
    }
    return {};
}

InterfaceLanguage::Choice InterfaceLanguage::resolve(Choice choice, const QLocale &system)
{
    if (choice != Choice::System)
        return choice;
    // The first of the desktop's languages that Kelmor speaks; Chinese readers of either script
    // read the simplified one better than English.
    for (const QString &name : system.uiLanguages()) {
        // Only the language counts, not script or territory: with "de-DE" then "th-TH", German is
        // passed over and Thai returned; "zh-TW" gives Simplified Chinese.
        const QLocale::Language language = QLocale(name).language();
        if (language == QLocale::Chinese)
            return Choice::SimplifiedChinese;
        if (language == QLocale::Thai)
            return Choice::Thai;
        if (language == QLocale::English)
            return Choice::English;
    }
    return Choice::English;
}

QLocale InterfaceLanguage::localeOf(Choice language)
{
    // Resolving again leaves a resolved language as it is, and lets a caller pass System.
    switch (resolve(language)) {
    case Choice::SimplifiedChinese:
        return QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China);
    case Choice::Thai:
        return QLocale(QLocale::Thai, QLocale::Thailand);
    case Choice::System:
    case Choice::English:
        break;
    }
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

void InterfaceLanguage::install(Choice choice)
{
    const Choice language = resolve(choice);
    // Must come before the translators change: that sends LanguageChange, on which the main window
    // takes up the default locale.
    QLocale::setDefault(localeOf(language));
    const QList<QTranslator *> installed = QCoreApplication::instance()->findChildren<QTranslator *>(
        kTranslatorName, Qt::FindDirectChildrenOnly);
    qDeleteAll(installed); // a translator leaves the application as it goes
    // Removing old translators already notifies the windows, so going from Thai to English needs
    // no event of its own below.
    bool changed = !installed.isEmpty();
    if (language != Choice::English) {
        const QString suffix
            = language == Choice::SimplifiedChinese ? QStringLiteral("zh_CN") : QStringLiteral("th");
        // Qt's own texts (standard buttons, the web view's menus), where Qt has them.
        const QString qtTranslations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        changed |= installTranslator(QStringLiteral("qt_") + suffix, qtTranslations);
        changed |= installTranslator(QStringLiteral("qtwebengine_") + suffix, qtTranslations);
        // Installed last because Qt searches the newest translator first: the program's own texts
        // win over Qt's.
        changed |= installTranslator(QStringLiteral("kelmor_") + suffix, QStringLiteral(":/i18n"));
    }
    // The locale may change with no translator to add or remove: windows hear of it all the same.
    if (!changed)
        QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::LanguageChange));
}
