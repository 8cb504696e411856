#pragma once

#include <QList>
#include <QLocale>
#include <QObject>

#include <QCoro/QCoroTask>

class PreferencesStore;

// The language of the interface: English (the texts in the code), Simplified Chinese or Thai, as
// chosen in the settings or, until one is chosen, as the desktop's locale says. Dates and numbers
// shown to the user follow the same locale; what is stored, and what is typed into web forms, does
// not change with it.
class InterfaceLanguage : public QObject
{
    Q_OBJECT
public:
    enum class Choice { System, English, SimplifiedChinese, Thai };
    Q_ENUM(Choice)

    // The preference that holds the choice: "system", "en", "zh_CN" or "th".
    static QString preferenceKey() { return QStringLiteral("ui.language"); }

    explicit InterfaceLanguage(PreferencesStore &preferences, QObject *parent = nullptr);

    // The stored choice; System when none is stored or the stored one is unknown.
    Choice choice() const { return m_choice; }
    // Applies the choice at once (every open window retranslates itself) and stores it.
    QCoro::Task<> choose(Choice choice);
    // Applies the stored choice.
    void apply() const;

    // The choices in the order the settings list them.
    static QList<Choice> choices();
    // A choice named in its own language ("简体中文"); System in the interface's language.
    static QString nameOf(Choice choice);
    // The language a choice stands for on a desktop whose locale is `system`: never System.
    static Choice resolve(Choice choice, const QLocale &system = QLocale::system());
    // The locale of a resolved language: its texts, dates and numbers.
    static QLocale localeOf(Choice language);
    // Installs the translations of `choice` (resolved against the desktop's locale) and makes its
    // locale the default; open windows get QEvent::LanguageChange.
    static void install(Choice choice);

Q_SIGNALS:
    void choiceChanged(InterfaceLanguage::Choice choice);

private:
    PreferencesStore &m_preferences;
    Choice m_choice = Choice::System;
};
