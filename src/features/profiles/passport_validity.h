#pragma once

#include "profile.h"

#include <QCoreApplication>
#include <QDate>
#include <QString>

// Whether a passport will still be accepted at a border: many countries turn a traveller away
// whose passport is valid for less than six months after arrival.
class PassportValidity
{
    Q_DECLARE_TR_FUNCTIONS(PassportValidity)
public:
    enum class State {
        Valid, // at least six months left
        ExpiresSoon, // still valid today, less than six months left
        Expired, // the expiry date has passed
        Unknown, // no readable expiry date
    };

    static State of(const PassportProfile &profile, QDate today = QDate::currentDate());
    // A sentence for the traveller, empty for a valid passport or one without a readable date:
    // "Passport expired 2012-03-01" or "Passport expires 2027-03-01: many countries need six months".
    static QString warning(const PassportProfile &profile, QDate today = QDate::currentDate());
    // A word for a badge beside the profile in lists: "expired", "expires soon", or empty.
    static QString badge(const PassportProfile &profile, QDate today = QDate::currentDate());
    // `text` with the badge after it where there is one: "E12345678 • MEI LI • expired".
    static QString withBadge(
        const QString &text, const PassportProfile &profile, QDate today = QDate::currentDate());
};
