/*
 * Sorts a profile's expiry date into one of four states against a given day, and turns that state
 * into a sentence or a badge word. Both texts go through the same classification, so they agree on
 * the day a passport changes state. A valid passport or an unreadable date gives empty text.
 */
#include "passport_validity.h"

#include "ui/shown_date.h"

PassportValidity::State PassportValidity::of(const PassportProfile &profile, QDate today)
{
    const QDate expiry = QDate::fromString(profile.expiryDateIso.trimmed(), Qt::ISODate);
    if (!expiry.isValid())
        return State::Unknown;
    // The passport is good through its expiry day; six months to the day are enough.
    if (expiry < today)
        return State::Expired;
    // With today at 2026-09-01 the limit is 2027-03-01: an expiry on that day is Valid, one on
    // 2027-02-28 is ExpiresSoon.
    if (expiry < today.addMonths(6))
        return State::ExpiresSoon;
    return State::Valid;
}

QString PassportValidity::warning(const PassportProfile &profile, QDate today)
{
    const QString date = shownDate(profile.expiryDateIso);
    switch (of(profile, today)) {
    case State::Expired:
        return tr("Passport expired %1").arg(date);
    case State::ExpiresSoon:
        return tr("Passport expires %1: many countries need six months").arg(date);
    case State::Valid:
    case State::Unknown:
        break;
    }
    return {};
}

QString PassportValidity::badge(const PassportProfile &profile, QDate today)
{
    switch (of(profile, today)) {
    case State::Expired:
        return tr("expired");
    case State::ExpiresSoon:
        return tr("expires soon");
    case State::Valid:
    case State::Unknown:
        break;
    }
    return {};
}

QString PassportValidity::withBadge(const QString &text, const PassportProfile &profile, QDate today)
{
    const QString word = badge(profile, today);
    return word.isEmpty()
        ? text
        : tr("%1 \u2022 %2", "a profile in a list, then its passport's badge").arg(text, word);
}
