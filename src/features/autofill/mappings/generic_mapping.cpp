#include "generic_mapping.h"

#include "choices.h"
#include "features/autofill/countries.h"
#include "features/autofill/generic_fill_words.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

QString digitsOf(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (c.isDigit())
            digits.append(c);
    }
    return digits;
}

QString joined(const QStringList &parts)
{
    QStringList kept;
    for (const QString &part : parts) {
        if (!part.trimmed().isEmpty())
            kept.append(part.trimmed());
    }
    return kept.join(QLatin1Char(' '));
}

// An autocomplete list is searched by what a person would type: the name first. Lists keyed by
// code still match the code of the option chosen.
FieldChoice countryChoice(const QString &code)
{
    FieldChoice choice = Choices::country(code);
    if (const Country *c = Countries::find(code)) {
        QStringList queries {c->name};
        if (!c->demonyms.isEmpty())
            queries.append(c->demonyms.first());
        queries.append(c->alpha3.isEmpty() ? c->code : c->alpha3);
        queries.removeDuplicates();
        choice.queries = queries;
    }
    return choice;
}

// The words of the forms' own languages for each sex.
FieldChoice sexChoice(const QString &sex)
{
    FieldChoice choice = Choices::sex(sex);
    switch (Choices::sexOf(sex)) {
    case Choices::Sex::female:
        choice.texts
            += QStringList {QStringLiteral("Perempuan"), QStringLiteral("Wanita"), QString::fromUtf8("หญิง"),
                QString::fromUtf8("เพศหญิง"), QString::fromUtf8("女"), QString::fromUtf8("女性")};
        break;
    case Choices::Sex::male:
        choice.texts += QStringList {QStringLiteral("Lelaki"), QStringLiteral("Laki-laki"),
            QStringLiteral("Pria"), QString::fromUtf8("ชาย"), QString::fromUtf8("เพศชาย"),
            QString::fromUtf8("男"), QString::fromUtf8("男性")};
        break;
    case Choices::Sex::unspecified:
        choice.texts += QStringList {QStringLiteral("Tidak dinyatakan"), QString::fromUtf8("ไม่ระบุ"),
            QString::fromUtf8("未指定"), QString::fromUtf8("未说明")};
        break;
    }
    return choice;
}

// The country a calling code stands for: the issuing country when it has that code, else the one
// state that has it; none for a code that several share ("1", "7", "44").
const Country *countryOfCallingCode(const QString &callingCode, const QString &issuingCountry)
{
    const Country *issuer = Countries::find(issuingCountry);
    if (issuer && issuer->callingCode == callingCode)
        return issuer;
    const Country *only = nullptr;
    for (const Country &c : Countries::all()) {
        // ISO entries only: ICAO's own codes share their state's calling code.
        if (c.callingCode != callingCode || c.code != c.alpha3)
            continue;
        if (only)
            return nullptr;
        only = &c;
    }
    return only;
}

// A calling-code list reads "+86", "China (+86)" or just "China"; its values are ISO codes or the
// digits. The digits are no code of their own: a list keyed by record numbers would take "86" for
// another country.
FieldChoice callingCodeChoice(const QString &callingCode, const QString &issuingCountry)
{
    FieldChoice choice;
    if (callingCode.isEmpty())
        return choice;
    const QString dialled = QLatin1Char('+') + callingCode;
    choice.texts = {dialled};
    if (const Country *c = countryOfCallingCode(callingCode, issuingCountry)) {
        choice.codes = {c->alpha2, c->alpha3};
        choice.codes.removeAll(QString());
        choice.texts += {c->name + QStringLiteral(" (") + dialled + QLatin1Char(')'),
            c->name + QLatin1Char(' ') + dialled, dialled + QLatin1Char(' ') + c->name, c->name};
        // A list that searches its options' text finds "(USA) +1" by the code in it, not the name.
        choice.queries.append(c->name);
        if (!c->alpha3.isEmpty())
            choice.queries.append(c->alpha3);
    }
    choice.queries.append(dialled);
    return choice;
}

QJsonObject countryText(const QString &code)
{
    const Country *c = Countries::find(code);
    if (!c)
        return {{QStringLiteral("code"), code.trimmed()}, {QStringLiteral("alpha3"), code.trimmed()},
            {QStringLiteral("name"), code.trimmed()}, {QStringLiteral("demonym"), code.trimmed()}};
    return {{QStringLiteral("code"), c->code},
        {QStringLiteral("alpha3"), c->alpha3.isEmpty() ? c->code : c->alpha3},
        {QStringLiteral("name"), c->name},
        {QStringLiteral("demonym"), c->demonyms.isEmpty() ? c->name : c->demonyms.first()}};
}

QJsonObject choiceJson(const FieldChoice &choice)
{
    return {{QStringLiteral("codes"), QJsonArray::fromStringList(choice.codes)},
        {QStringLiteral("texts"), QJsonArray::fromStringList(choice.texts)},
        {QStringLiteral("queries"), QJsonArray::fromStringList(choice.queries)}};
}

QStringList u8(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *text : list)
        out.append(QString::fromUtf8(text));
    return out;
}

// The words forms use for each of the trip's fixed values, English, Malay, Thai and Chinese; the
// first is what a text field is given.
const QHash<QString, QStringList> &tripWordTexts()
{
    static const QHash<QString, QStringList> texts {
        {QStringLiteral("AIR"),
            u8({"Air", "By air", "Flight", "Aeroplane", "Airplane", "Plane", "Aircraft", "Udara",
                "Kapal terbang", "Penerbangan", "ทางอากาศ", "อากาศ", "เครื่องบิน", "航空", "飞机", "空路"})},
        {QStringLiteral("LAND"),
            u8({"Land", "By land", "Road", "Overland", "Car", "Bus", "Coach", "Train", "Darat", "Jalan darat",
                "ทางบก", "บก", "รถยนต์", "陆路", "陆地", "汽车"})},
        {QStringLiteral("SEA"),
            u8({"Sea", "By sea", "Ship", "Vessel", "Ferry", "Cruise", "Boat", "Laut", "Kapal", "ทางเรือ",
                "ทางน้ำ", "เรือ", "海路", "水路", "船舶", "轮船"})},
        {QStringLiteral("HOLIDAY"),
            u8({"Holiday", "Vacation", "Tourism", "Tourist", "Leisure", "Pleasure", "Sightseeing",
                "Holiday/Leisure", "Percutian", "Pelancongan", "Melancong", "ท่องเที่ยว", "พักผ่อน", "旅游",
                "观光", "度假"})},
        {QStringLiteral("BUSINESS"),
            u8({"Business", "Business trip", "Perniagaan", "Urusan perniagaan", "ธุรกิจ", "商务", "商业"})},
        {QStringLiteral("MEETING"),
            u8({"Meeting", "Conference", "Convention", "Seminar", "MICE", "Mesyuarat", "Persidangan", "ประชุม",
                "การประชุม", "会议"})},
        {QStringLiteral("EDUCATION"),
            u8({"Education", "Study", "Studies", "Student", "Pendidikan", "Belajar", "การศึกษา", "ศึกษา",
                "教育", "学习", "留学"})},
        {QStringLiteral("EMPLOYMENT"),
            u8({"Employment", "Work", "Working", "Job", "Pekerjaan", "Bekerja", "ทำงาน", "工作", "就业"})},
        {QStringLiteral("MEDICAL"),
            u8({"Medical", "Medical treatment", "Health", "Healthcare", "Perubatan", "Rawatan perubatan",
                "รักษาพยาบาล", "การแพทย์", "医疗", "就医"})},
        {QStringLiteral("TRANSIT"), u8({"Transit", "In transit", "ผ่านทาง", "เปลี่ยนเครื่อง", "过境", "转机"})},
        {QStringLiteral("VISIT"),
            u8({"Visit", "Visiting friends/relatives", "Visiting friends", "Visiting relatives",
                "Family visit", "Social visit", "Visit friends/relatives", "Lawatan", "Lawatan sosial",
                "Melawat saudara", "เยี่ยมญาติ", "เยี่ยมเพื่อน", "探亲", "访友", "探亲访友"})},
        {QStringLiteral("HOTEL"),
            u8({"Hotel", "Hotel/Resort", "Resort", "Hotel/Motel", "Motel", "โรงแรม", "酒店", "宾馆",
                "饭店"})},
        {QStringLiteral("HOSTEL"),
            u8({"Hostel", "Youth hostel", "Backpacker", "Backpackers", "Asrama", "โฮสเทล", "青年旅舍",
                "旅舍"})},
        {QStringLiteral("GUEST_HOUSE"),
            u8({"Guest house", "Guesthouse", "Homestay", "Bed and breakfast", "Inn", "Rumah tumpangan",
                "Inap desa", "เกสต์เฮาส์", "เกสท์เฮาส์", "民宿", "招待所"})},
        {QStringLiteral("FRIEND_FAMILY"),
            u8({"Friend's house", "Residence of friends/relatives", "Friends/Relatives",
                "Friends or relatives", "Family/Friends", "Relative's house", "Staying with friends",
                "Rumah saudara", "Rumah rakan", "Rumah saudara/rakan", "บ้านญาติ", "บ้านเพื่อน", "บ้านญาติ/เพื่อน",
                "亲友家", "亲戚朋友家"})},
        {QStringLiteral("APARTMENT"),
            u8({"Apartment", "Serviced apartment", "Condominium", "Condo", "Flat", "Rented apartment",
                "Pangsapuri", "Kondominium", "อพาร์ตเมนต์", "อพาร์ทเมนท์", "คอนโดมิเนียม", "คอนโด", "公寓"})},
        // Shared by the purpose and the place of stay.
        {QStringLiteral("OTHER"), u8({"Other", "Others", "Lain-lain", "อื่นๆ", "อื่น ๆ", "其他"})},
    };
    return texts;
}

FieldChoice tripWordChoice(const QString &word)
{
    FieldChoice choice;
    choice.codes = {word};
    choice.texts = tripWordTexts().value(word);
    // A list that filters as one types is searched by the English word, then the Malay one.
    if (!choice.texts.isEmpty())
        choice.queries = {choice.texts.first()};
    return choice;
}

} // namespace

GenericFillMapping::Phone GenericFillMapping::phone(const PassportProfile &p)
{
    const QString own = p.phone.value_or(QString()).trimmed();
    const QString whole = own.isEmpty() && !p.phoneNumbers.isEmpty() ? p.phoneNumbers.last().trimmed() : own;
    if (whole.isEmpty())
        return {};
    // "+66 81 234 5678": the code and the rest, as digits.
    if (const QString code = Countries::callingCodeOfNumber(whole); !code.isEmpty()) {
        const qsizetype prefix = (whole.startsWith(QLatin1Char('+')) ? 0 : 2) + code.size();
        return {whole, code, digitsOf(whole).mid(prefix)};
    }
    const Country *issuer = Countries::find(p.issuingCountry);
    return {whole, issuer ? issuer->callingCode : QString(), whole};
}

FieldValues GenericFillMapping::values(const PassportProfile &p)
{
    const QString middle = p.middleName.value_or(QString()).trimmed();
    const QString givenNames = joined({p.givenName, middle});
    const Phone tel = phone(p);
    const Choices::Sex sex = Choices::sexOf(p.sex);
    return {
        {QStringLiteral("surname"), p.surname.trimmed()},
        {QStringLiteral("givenNames"), givenNames},
        {QStringLiteral("givenName"), p.givenName.trimmed()},
        {QStringLiteral("middleName"), middle},
        {QStringLiteral("fullName"), joined({p.surname, givenNames})},
        {QStringLiteral("fullNameGivenFirst"), joined({givenNames, p.surname})},
        {QStringLiteral("passportNumber"), p.passportNo.trimmed()},
        {QStringLiteral("nationality"), p.nationality.trimmed()},
        {QStringLiteral("issuingCountry"), p.issuingCountry.trimmed()},
        {QStringLiteral("dateOfBirth"), p.dateOfBirthIso},
        {QStringLiteral("sex"),
            sex == Choices::Sex::female     ? QStringLiteral("F")
                : sex == Choices::Sex::male ? QStringLiteral("M")
                                            : QStringLiteral("X")},
        {QStringLiteral("issueDate"), p.issueDateIso.value_or(QString())},
        {QStringLiteral("expiryDate"), p.expiryDateIso},
        {QStringLiteral("placeOfBirth"), p.placeOfBirth.value_or(QString()).trimmed()},
        {QStringLiteral("placeOfIssue"), p.placeOfIssue.value_or(QString()).trimmed()},
        {QStringLiteral("email"), p.email.value_or(QString()).trimmed()},
        {QStringLiteral("phoneCountryCode"), tel.callingCode},
        {QStringLiteral("phoneNumber"), tel.national},
        {QStringLiteral("phone"), tel.whole},
    };
}

FieldChoices GenericFillMapping::choices(const PassportProfile &p)
{
    return {
        {QStringLiteral("nationality"), countryChoice(p.nationality)},
        {QStringLiteral("issuingCountry"), countryChoice(p.issuingCountry)},
        {QStringLiteral("sex"), sexChoice(p.sex)},
        {QStringLiteral("phoneCountryCode"), callingCodeChoice(phone(p).callingCode, p.issuingCountry)},
    };
}

QJsonObject GenericFillMapping::countries(const PassportProfile &p)
{
    return {{QStringLiteral("nationality"), countryText(p.nationality)},
        {QStringLiteral("issuingCountry"), countryText(p.issuingCountry)}};
}

FieldValues GenericFillMapping::tripValues(const Trip &t)
{
    FieldValues values;
    const auto add = [&values](const QString &key, const std::optional<QString> &value) {
        if (const QString text = value.value_or(QString()).trimmed(); !text.isEmpty())
            values.append({key, text});
    };
    add(QStringLiteral("arrivalDate"), t.arrivalDate);
    add(QStringLiteral("departureDate"), t.departureDate);
    add(QStringLiteral("travelMode"), t.travelMode);
    add(QStringLiteral("transportNo"), t.transportNo);
    add(QStringLiteral("boardingCountry"), t.boardingCountry);
    add(QStringLiteral("boardingPort"), t.boardingPort);
    add(QStringLiteral("purpose"), t.purpose);
    add(QStringLiteral("accommodationType"), t.accommodationType);
    add(QStringLiteral("accommodationName"), t.accommodationName);
    add(QStringLiteral("address"), t.address);
    add(QStringLiteral("city"), t.city);
    add(QStringLiteral("district"), t.district);
    add(QStringLiteral("subDistrict"), t.subDistrict);
    add(QStringLiteral("province"), t.province);
    add(QStringLiteral("postcode"), t.postcode);
    return values;
}

FieldChoices GenericFillMapping::tripChoices(const Trip &t)
{
    FieldChoices choices;
    for (const auto &[key, value] : tripValues(t)) {
        if (key == u"travelMode" || key == u"purpose" || key == u"accommodationType")
            choices.append({key, tripWordChoice(value)});
        else if (key == u"boardingCountry")
            choices.append({key, countryChoice(value)});
        else if (!key.endsWith(QLatin1String("Date")))
            choices.append({key, Choices::literal(value)});
    }
    return choices;
}

QString GenericFillMapping::input(const PassportProfile &p, const std::optional<Trip> &trip, bool debug)
{
    QJsonObject values;
    for (const auto &[key, value] : GenericFillMapping::values(p))
        values.insert(key, value);
    QJsonObject choices;
    for (const auto &[key, choice] : GenericFillMapping::choices(p))
        choices.insert(key, choiceJson(choice));
    const auto compact = [](const QJsonObject &o) {
        return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    };
    QString tripMember;
    if (trip) {
        QJsonObject tripValues;
        for (const auto &[key, value] : GenericFillMapping::tripValues(*trip))
            tripValues.insert(key, value);
        QJsonObject tripChoices;
        for (const auto &[key, choice] : GenericFillMapping::tripChoices(*trip))
            tripChoices.insert(key, choiceJson(choice));
        QJsonObject tripCountries;
        if (const QString code = trip->boardingCountry.value_or(QString()).trimmed(); !code.isEmpty())
            tripCountries.insert(QStringLiteral("boardingCountry"), countryText(code));
        tripMember = QLatin1String(",\"trip\":")
            + compact({{QStringLiteral("values"), tripValues}, {QStringLiteral("choices"), tripChoices},
                {QStringLiteral("countries"), tripCountries},
                {QStringLiteral("words"), GenericFillWords::tripJson()}});
    }
    // "values" first, as in every filling script's input.
    return QLatin1String("{\"values\":") + compact(values) + QLatin1String(",\"choices\":") + compact(choices)
        + QLatin1String(",\"countries\":") + compact(countries(p)) + QLatin1String(",\"words\":")
        + compact(GenericFillWords::toJson()) + tripMember + QLatin1String(",\"debug\":")
        + (debug ? QLatin1String("true") : QLatin1String("false")) + QLatin1Char('}');
}
