#pragma once

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// One thing a passport (or the traveller's own contact data, or the trip) answers, with the words
// forms use for it. The generic fill reads a field's autocomplete token, its accessible name, its
// name, id and placeholder, then the text before it, and looks for these phrases in that order.
struct FieldConcept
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
const QList<FieldConcept> &concepts();

// Fields about another person or the trip, never filled from the passport. The first list also
// rules out whole sections when it names their heading ("Emergency contact").
const QList<DecoyWords> &decoys();

// Fields that are never touched whatever they are called: passwords, payment, captchas, searches.
const QList<DecoyWords> &neverTouched();

// What a trip answers: arrival and departure dates, mode of travel, flight, vessel or vehicle
// number, port and country of embarkation, purpose, the place of stay (its type, name, address,
// city, district, sub-district, province or state, post code). Only read when a trip is filled:
// without one, these words stay decoys.
const QList<FieldConcept> &tripConcepts();

// Words that rule a field out as "not in a passport" but say nothing against the trip: "intended
// date of arrival", "address during your stay".
const QStringList &tripContext();

// Fields that are not about this trip whatever trip words they hold: the traveller's home
// address, the flight home.
const QList<DecoyWords> &notTheTrip();

// Which trip concepts a form's list for another one depends on: a state's cities are loaded once
// the state is chosen. Parent key to the keys of its children.
const QList<QPair<QString, QStringList>> &tripDependents();

// Everything the generic filling script classifies with, as its input member "words": the
// concepts, the decoys, the words of day, month and year fields, the words of a confirmation
// field, the autocomplete tokens and the month names.
QJsonObject toJson();

// The trip's words for the script's input member "trip": {"concepts", "context", "notTrip",
// "dependents"}.
QJsonObject tripJson();

} // namespace GenericFillWords
