#include "trip_choices.h"

#include "choices.h"

#include <QRegularExpression>

namespace {

FieldChoice named(const QString &code, const QStringList &texts)
{
    return {{code}, texts, {texts.isEmpty() ? code : texts.first()}};
}

} // namespace

FieldChoice TripChoices::travelMode(const QString &mode)
{
    if (mode == u"AIR")
        return named(mode, {QStringLiteral("Air"), QStringLiteral("By air"), QStringLiteral("Airplane")});
    if (mode == u"LAND")
        return named(mode, {QStringLiteral("Land"), QStringLiteral("By land"), QStringLiteral("Road")});
    if (mode == u"SEA")
        return named(mode, {QStringLiteral("Sea"), QStringLiteral("By sea"), QStringLiteral("Water")});
    return Choices::literal(mode);
}

FieldChoice TripChoices::purpose(const QString &purpose)
{
    if (purpose == u"HOLIDAY")
        return named(purpose,
            {QStringLiteral("Holiday"), QStringLiteral("Tourism"), QStringLiteral("Vacation"),
                QStringLiteral("Leisure")});
    if (purpose == u"BUSINESS")
        return named(purpose, {QStringLiteral("Business")});
    if (purpose == u"MEETING")
        return named(purpose, {QStringLiteral("Meeting"), QStringLiteral("Conference")});
    if (purpose == u"EDUCATION")
        return named(purpose, {QStringLiteral("Education"), QStringLiteral("Study")});
    if (purpose == u"EMPLOYMENT")
        return named(purpose, {QStringLiteral("Employment"), QStringLiteral("Work")});
    if (purpose == u"MEDICAL")
        return named(purpose,
            {QStringLiteral("Medical"), QStringLiteral("Medical & Wellness"),
                QStringLiteral("Medical treatment")});
    if (purpose == u"TRANSIT")
        return named(purpose, {QStringLiteral("Transit")});
    if (purpose == u"VISIT")
        return named(purpose,
            {QStringLiteral("Visiting friends or relatives"), QStringLiteral("Visit"),
                QStringLiteral("Visiting relatives")});
    if (purpose == u"OTHER")
        return named(purpose, {QStringLiteral("Others"), QStringLiteral("Other")});
    return Choices::literal(purpose);
}

FieldChoice TripChoices::accommodationType(const QString &type)
{
    if (type == u"HOTEL")
        return named(type, {QStringLiteral("Hotel")});
    if (type == u"HOSTEL")
        return named(type, {QStringLiteral("Youth Hostel"), QStringLiteral("Hostel")});
    if (type == u"GUEST_HOUSE")
        return named(type, {QStringLiteral("Guest House"), QStringLiteral("Guesthouse")});
    if (type == u"FRIEND_FAMILY")
        return named(type,
            {QStringLiteral("Friend's House"), QStringLiteral("Relative's House"),
                QStringLiteral("Friends or family"), QStringLiteral("Residence of friends or relatives")});
    if (type == u"APARTMENT")
        return named(type, {QStringLiteral("Apartment"), QStringLiteral("Condominium")});
    if (type == u"OTHER")
        return named(type, {QStringLiteral("Others"), QStringLiteral("Other")});
    return Choices::literal(type);
}

FieldChoice TripChoices::place(const QString &name)
{
    static const QRegularExpression unit(QStringLiteral("^(khet|amphoe|amphur|tambon|khwaeng|changwat)\\s+"),
        QRegularExpression::CaseInsensitiveOption);
    const QString trimmed = name.trimmed();
    QString bare = trimmed;
    bare.remove(unit);
    FieldChoice choice = Choices::literal(trimmed);
    if (bare != trimmed) {
        choice.texts.append(bare);
        choice.queries.append(bare);
    }
    return choice;
}
