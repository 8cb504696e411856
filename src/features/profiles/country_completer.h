#pragma once

#include <QCompleter>
#include <QStringList>

// Completes a country field from its code or its name: typing "thai" or "THA" offers
// "THA  Thailand", and choosing it puts "THA" in the field. The list is the whole country table
// (every ISO state and ICAO's own passport codes such as "D"), and UTO, the state of ICAO's
// specimen passports.
class CountryCompleter : public QCompleter
{
    Q_OBJECT
public:
    explicit CountryCompleter(QObject *parent = nullptr);

    QString pathFromIndex(const QModelIndex &index) const override;

    // What a typed text stands for: a code of the table as it is ("tha" gives THA), a name, an
    // official name or a nationality word that names one state ("spain", "Spanish" give ESP), or
    // a beginning of names that only one state's names have. Where several states fit, `choices`
    // lists their entries ("COD  Congo, The Democratic Republic of the", ...) and `code` is empty;
    // where none does, both are empty.
    struct Resolution
    {
        QString code;
        QStringList choices;
    };
    static Resolution resolve(const QString &text);

protected:
    // Tab with the list open moves on as it does without it, taking the chosen entry if any.
    bool eventFilter(QObject *watched, QEvent *event) override;

public:
    // Whether `code` (upper case) is a code of the table: what a passport's country fields may hold.
    static bool isKnownCode(const QString &code);
};
