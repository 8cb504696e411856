#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// One thing a passport (or the traveller's own contact data) answers, with the words forms use
// for it. The generic fill reads a field's autocomplete token, its accessible name, its name, id
// and placeholder, then the text before it, and looks for these phrases in that order.
struct PassportConcept
{
    QString key; // the value key of its rows: "passportNumber"
    QString name; // as the debug log says it: "passport number"
    // Phrases by language. Latin phrases match whole words ("tel" is not in "hotel"), and in a
    // name or id also a whole token written together ("passportno", "txtSurname"); Thai and
    // Chinese phrases match anywhere, since those scripts do not separate words.
    QStringList english;
    QStringList malay;
    QStringList thai;
    QStringList chinese;
    // Words that name the concept only when no other concept is named beside them: "Passport"
    // alone is the passport number, "Passport expiry date" is the expiry date.
    QStringList weak = {};

    QStringList phrases() const { return english + malay + thai + chinese; }
};

// Words that say a field is not the traveller's own passport data, with the reason the debug log
// gives ("about someone else", "not in a passport").
struct DecoyWords
{
    QString why;
    QStringList phrases;
};

namespace GenericFillWords {

// surname, given names, middle name, full name (and full name with the given names first),
// passport number, nationality, issuing country, date of birth, sex, issue date, expiry date,
// place of birth, place of issue, e-mail, phone country code, phone number.
const QList<PassportConcept> &concepts();

// Fields about another person or the trip, never filled from the passport. The first list also
// rules out whole sections when it names their heading ("Emergency contact").
const QList<DecoyWords> &decoys();

// Fields that are never touched whatever they are called: passwords, payment, captchas, searches.
const QList<DecoyWords> &neverTouched();

// Everything the generic filling script classifies with, as its input member "words": the
// concepts, the decoys, the words of day, month and year fields, the words of a confirmation
// field, the autocomplete tokens and the month names.
QJsonObject toJson();

} // namespace GenericFillWords
