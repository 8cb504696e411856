/*
 * Holds the words by which form fields are recognised from their labels, in English, Malay, Thai
 * and Chinese, and packs them into two JSON objects, one for passport data and one for a trip.
 * Each table is a constant built on first use and handed out by reference, so there is no state
 * that changes and no order of calls to keep. The JSON builders pass the tables through a few
 * overloaded converters that keep the order of the lists. Tables refer to each other by concept
 * key, such as "dateOfBirth" or "postcode", so renaming a key means changing every table that
 * mentions it.
 */
#include "generic_fill_words.h"

#include <QJsonArray>

namespace {

// Takes plain char literals so that the tables can be written as bare braces. The name is followed
// by a parenthesis, so it is an ordinary call; written directly against a quote, u8 would be the
// language's own literal prefix, which gives another character type in C++20.
QStringList u8(std::initializer_list<const char *> list)
{
    QStringList out;
    // The bytes of the literals are read as UTF-8, so the source has to be saved and compiled as
    // UTF-8. In another encoding the English and Malay words would still work, being ASCII, while
    // the Thai and Chinese ones would turn into text that matches no label.
    for (const char *text : list)
        out.append(QString::fromUtf8(text));
    return out;
}

// The innermost converter: the two overloads below call it for the lists inside their entries, so
// it has to be declared before them. The overload is picked by the type of the argument alone.
QJsonArray array(const QStringList &texts)
{
    // Order and duplicates are kept as they are in the list, and an empty list gives an empty
    // array.
    return QJsonArray::fromStringList(texts);
}

// Turns each group into an object that keeps the reason beside its phrases, for example {"why":
// "password", "phrases": ["password", "passcode", "pin", ...]}. The result is an array because a
// JSON object in Qt does not keep the order in which entries were added. decoys(), neverTouched()
// and notTheTrip() all go through here, so their JSON has the same shape.
QJsonArray array(const QList<DecoyWords> &lists)
{
    QJsonArray out;
    for (const DecoyWords &d : lists)
        out.append(
            QJsonObject {{QStringLiteral("why"), d.why}, {QStringLiteral("phrases"), array(d.phrases)}});
    return out;
}

// Serves both the passport and the trip concepts, so both reach the JSON in one shape and in the
// order of their tables.
QJsonArray array(const QList<FieldConcept> &concepts)
{
    QJsonArray out;
    // The phrases of the languages are joined by phrases() into one list, so the JSON does not say
    // which language a phrase came from. Weak words stay in a list of their own, since they count
    // for less than a phrase. A concept without any, such as "surname", still gets "weak" as an
    // empty array, so a reader need not test for a missing key.
    for (const FieldConcept &c : concepts) {
        out.append(QJsonObject {
            {QStringLiteral("key"), c.key},
            {QStringLiteral("name"), c.name},
            {QStringLiteral("phrases"), array(c.phrases())},
            {QStringLiteral("weak"), array(c.weak)},
        });
    }
    return out;
}

} // namespace

// Concepts of the passport holder. A row gives the key, a readable name, the phrases in English,
// Malay, Thai and Chinese, and optionally a fifth list of weak words in mixed languages, as for
// the passport and phone numbers. Phrases are in lower case with a space where a label may have
// punctuation ("applicant s name", "e mail", "d o b"), and common run-together spellings such as
// "passportno" are listed separately. Phrases like "year of birth" belong to the whole date, so
// that one box of a split date still names its concept.
const QList<FieldConcept> &GenericFillWords::concepts()
{
    // Longer phrases win over the phrases inside them ("first name and last name" over "first
    // name" and "last name", "姓名" over "姓"), so every language's compound names are listed.
    static const QList<FieldConcept> table {
        {QStringLiteral("surname"), QStringLiteral("surname"),
            u8({"surname", "surnames", "last name", "family name", "lastname", "lname", "sur name"}),
            u8({"nama keluarga", "nama akhir", "nama belakang"}), u8({"นามสกุล"}), u8({"姓", "姓氏"})},
        {QStringLiteral("givenNames"), QStringLiteral("given names"),
            u8({"given name", "given names", "first name", "firstname", "first given name", "forename",
                "forenames", "fname", "givenname"}),
            u8({"nama pertama", "nama diberi", "nama depan", "nama kecil"}), u8({"ชื่อ", "ชื่อจริง", "ชื่อตัว"}),
            u8({"名", "名字"})},
        {QStringLiteral("middleName"), QStringLiteral("middle name"),
            u8({"middle name", "middle names", "middlename", "mname"}), u8({"nama tengah"}), u8({"ชื่อกลาง"}),
            u8({"中间名"})},
        {QStringLiteral("fullName"), QStringLiteral("full name"),
            u8({"name", "full name", "fullname", "your name", "applicant name", "applicant s name",
                "name of applicant", "traveller name", "traveler name", "traveller s name", "traveler s name",
                "passenger name", "name in full"}),
            u8({"nama", "nama penuh", "nama pemohon", "nama penuh pemohon"}),
            u8({"ชื่อ นามสกุล", "ชื่อเต็ม", "ชื่อและนามสกุล"}), u8({"姓名", "全名", "申请人姓名"})},
        {QStringLiteral("fullNameGivenFirst"), QStringLiteral("full name, given names first"),
            u8({"first name and last name", "first and last name", "first name last name", "first last name",
                "given name and surname", "given names and surname", "first name and surname",
                "given name and family name", "name first last", "forename and surname"}),
            u8({"nama pertama dan nama akhir", "nama pertama dan nama keluarga"}), u8({"ชื่อ และ นามสกุล"}),
            u8({"名和姓", "名 姓"})},
        {QStringLiteral("passportNumber"), QStringLiteral("passport number"),
            u8({"passport number", "passport no", "passport num", "passport nr", "passportno",
                "passportnumber", "pass no", "passno", "ppt no", "pptno", "pp no", "ppno",
                "travel document number", "travel document no", "document number", "document no"}),
            u8({"nombor pasport", "no pasport", "nombor passport", "no passport"}),
            u8({"เลขที่หนังสือเดินทาง", "เลขหนังสือเดินทาง", "หมายเลขหนังสือเดินทาง"}),
            u8({"护照号码", "护照号", "护照编号", "证件号码"}),
            u8({"passport", "pasport", "travel document", "dokumen perjalanan", "หนังสือเดินทาง", "护照"})},
        {QStringLiteral("nationality"), QStringLiteral("nationality"),
            u8({"nationality", "citizenship", "country of citizenship", "country of nationality",
                "citizen of"}),
            u8({"warganegara", "kewarganegaraan"}), u8({"สัญชาติ"}), u8({"国籍"})},
        {QStringLiteral("issuingCountry"), QStringLiteral("issuing country"),
            u8({"issuing country", "country of issue", "country of issuance", "issuing state",
                "state of issue", "country of passport", "passport country", "issued by country",
                "issuing country territory", "country issued"}),
            u8({"negara pengeluar", "negara yang mengeluarkan", "negara dikeluarkan", "negara pengeluaran"}),
            u8({"ประเทศที่ออก", "ประเทศผู้ออก"}), u8({"签发国", "签发国家", "发照国", "签发国家地区"})},
        {QStringLiteral("dateOfBirth"), QStringLiteral("date of birth"),
            u8({"date of birth", "birth date", "birthdate", "dob", "d o b", "birthday", "born on",
                "year of birth", "month of birth", "day of birth", "birth year", "birth month", "birth day"}),
            u8({"tarikh lahir", "tarikh kelahiran", "tanggal lahir", "tahun lahir", "bulan lahir",
                "hari lahir"}),
            u8({"วันเกิด", "วันเดือนปีเกิด", "วัน เดือน ปีเกิด", "ปีเกิด", "เดือนเกิด"}),
            u8({"出生日期", "生日", "出生年月日", "出生年份", "出生月份"})},
        {QStringLiteral("sex"), QStringLiteral("sex"), u8({"sex", "gender"}),
            u8({"jantina", "jenis kelamin"}), u8({"เพศ"}), u8({"性别"})},
        {QStringLiteral("issueDate"), QStringLiteral("issue date"),
            u8({"issue date", "date of issue", "issued on", "issuing date", "date issued", "issuance date",
                "date of issuance", "issued date", "issuedate"}),
            u8({"tarikh dikeluarkan", "tarikh pengeluaran", "tarikh keluaran"}),
            u8({"วันที่ออก", "วันออก", "วันที่ออกหนังสือเดินทาง"}), u8({"签发日期", "发证日期", "签发时间"})},
        {QStringLiteral("expiryDate"), QStringLiteral("expiry date"),
            u8({"expiry date", "expiration date", "date of expiry", "date of expiration", "expiry", "expires",
                "expires on", "expiration", "exp date", "expdate", "valid until", "valid till", "validity",
                "expirydate"}),
            u8({"tarikh luput", "tarikh tamat tempoh", "tamat tempoh", "sah sehingga", "tarikh tamat"}),
            u8({"วันหมดอายุ", "หมดอายุ", "วันที่หมดอายุ"}),
            u8({"有效期至", "有效期", "到期日期", "失效日期", "有效期限"})},
        {QStringLiteral("placeOfBirth"), QStringLiteral("place of birth"),
            u8({"place of birth", "birth place", "birthplace", "pob", "city of birth", "town of birth",
                "birth city", "pob city", "place of birth city"}),
            u8({"tempat lahir", "tempat kelahiran"}), u8({"สถานที่เกิด", "ที่เกิด"}), u8({"出生地", "出生地点"})},
        {QStringLiteral("placeOfIssue"), QStringLiteral("place of issue"),
            u8({"place of issue", "issuing place", "issued at", "place issued", "issue place",
                "city of issue"}),
            u8({"tempat dikeluarkan", "tempat pengeluaran"}), u8({"สถานที่ออก", "สถานที่ออกหนังสือเดินทาง"}),
            u8({"签发地点", "签发地"})},
        {QStringLiteral("email"), QStringLiteral("e-mail"),
            u8({"email", "e mail", "email address", "e mail address", "mail", "mail address", "emailaddress",
                "email id"}),
            u8({"emel", "e mel", "alamat emel", "alamat e mel", "alamat email"}), u8({"อีเมล", "อีเมล์"}),
            u8({"电子邮件", "电子邮箱", "邮箱", "电邮", "电子邮件地址", "邮箱地址", "电子邮箱地址"})},
        {QStringLiteral("phoneCountryCode"), QStringLiteral("phone country code"),
            u8({"country code", "calling code", "dial code", "dialing code", "dialling code", "phone code",
                "country calling code", "isd code", "dialcode", "countrycode", "callingcode", "phonecode",
                "country dial code", "telephone code"}),
            u8({"kod negara", "kod panggilan", "kod dail"}), u8({"รหัสประเทศ"}),
            u8({"国家代码", "国际区号", "国家区号", "国际电话区号"})},
        {QStringLiteral("phoneNumber"), QStringLiteral("phone number"),
            u8({"phone number", "mobile number", "telephone number", "contact number", "mobile phone number",
                "cell phone", "cellphone", "handphone", "phone no", "mobile no", "tel no", "telephone no",
                "phonenumber", "mobilenumber", "msisdn"}),
            u8({"nombor telefon", "no telefon", "nombor telefon bimbit", "telefon bimbit", "no tel",
                "nombor tel"}),
            u8({"หมายเลขโทรศัพท์", "เบอร์โทรศัพท์", "เบอร์โทร", "เบอร์มือถือ", "โทรศัพท์มือถือ"}),
            u8({"电话号码", "手机号码", "联系电话", "移动电话", "手机号"}),
            u8({"phone", "telephone", "tel", "mobile", "cell", "telefon", "โทรศัพท์", "มือถือ", "电话", "手机"})},
    };
    // The table is built once, by the first call, and lives until the program ends, so the
    // reference stays valid and callers need no copy. C++ makes that first construction safe when
    // several threads ask at once. The same holds for the other tables below.
    return table;
}

// Words showing that a label is not about the passport holder's own data although it may contain a
// concept's phrase. "Father's name" holds "name", a phrase of fullName, but "father" marks it as
// somebody else's; "Passport photo" holds the weak word "passport", but "photo" marks it as
// something else.
const QList<DecoyWords> &GenericFillWords::decoys()
{
    // Some decoys are also part of a concept's phrase: "city" is in "city of birth", "address" in
    // "email address" and "state" in "state of issue". The mere presence of a decoy therefore
    // cannot rule a field out. Others, such as "arrival", "hotel" and "address", are phrases or
    // weak words in tripConcepts(), so these groups fit passport data only and must not be applied
    // to the trip table as they stand.
    static const QList<DecoyWords> table {
        {QStringLiteral("about someone else"),
            u8({"emergency", "next of kin", "father", "mother", "parent", "parents", "spouse", "husband",
                "wife", "guardian", "sponsor", "employer", "company", "hotel", "accommodation", "host",
                "companion", "child", "children", "family member", "relative", "contact person",
                "point of contact", "inviting", "referee", "bapa", "ibu", "pasangan", "suami", "isteri",
                "penjaga", "majikan", "syarikat", "penginapan", "kecemasan", "waris", "บิดา", "มารดา", "คู่สมรส",
                "ผู้ปกครอง", "โรงแรม", "ที่พัก", "บริษัท", "ฉุกเฉิน", "父亲", "母亲", "配偶", "监护人", "紧急", "酒店",
                "宾馆", "住宿", "公司", "单位", "联系人"})},
        {QStringLiteral("not in a passport"),
            u8({"arrival", "departure", "flight", "vessel", "vehicle", "intended", "visa", "purpose", "stay",
                "address", "city", "state", "province", "postcode", "postal code", "zip", "occupation", "job",
                "previous", "former", "other", "alias", "aliases", "maiden", "at birth", "country of birth",
                "country of residence", "residence", "area code", "photo", "photograph", "picture", "image",
                "upload", "attachment", "file", "signature", "reference", "application number", "remarks",
                "username", "user name", "user id", "login", "kedatangan", "ketibaan", "berlepas",
                "penerbangan", "alamat", "poskod", "negeri", "bandar", "pekerjaan", "tujuan", "gambar",
                "foto", "negara kelahiran", "negara bermastautin", "การเดินทางมาถึง", "เที่ยวบิน", "ที่อยู่", "อาชีพ",
                "รูปถ่าย", "วีซ่า", "到达", "抵达", "入境日期", "离开", "航班", "地址", "签证", "照片", "职业",
                "出生国家", "居住国", "名称", "用户名", "中文姓名", "中文名", "入境日期", "chinese name",
                "name in chinese", "native name", "name in native language"})},
    };
    return table;
}

// Kept apart from decoys() and sent under its own key, because these words mark kinds of fields to
// be left alone rather than values that belong to someone or something else. The group name goes
// along as the reason.
const QList<DecoyWords> &GenericFillWords::neverTouched()
{
    // Several entries contain words that mean something else in other lists: "name on card" holds
    // fullName's "name", "kod pengesahan" holds the confirmation word "pengesahan", and "pin" is
    // also in the post code phrase "pin code". Check such overlaps before adding a short word
    // here, as it reaches further than a long one.
    static const QList<DecoyWords> table {
        {QStringLiteral("password"), u8({"password", "passcode", "pin", "kata laluan", "รหัสผ่าน", "密码"})},
        {QStringLiteral("payment"),
            u8({"card number", "credit card", "debit card", "cardholder", "card holder", "name on card",
                "cvv", "cvc", "cvv2", "security code", "iban", "nombor kad", "หมายเลขบัตร", "卡号",
                "信用卡"})},
        {QStringLiteral("captcha"),
            u8({"captcha", "recaptcha", "verification code", "security check", "kod pengesahan", "รหัสยืนยัน",
                "验证码"})},
        {QStringLiteral("search"), u8({"search", "cari", "carian", "ค้นหา", "搜索", "查询"})},
    };
    return table;
}

// Builds the passport vocabulary anew on each call, from the tables and from small lists that are
// needed only here. The autocomplete map points at concept keys and at the names of the date
// parts: "bday-month" gives ["dateOfBirth", "month"], while "bday" gives ["dateOfBirth"] alone,
// meaning the whole date. Those strings have to equal the keys in concepts() and in the parts
// object, and nothing here checks that they do.
QJsonObject GenericFillWords::toJson()
{
    // The class name is needed in the call because the local variable has the same name and is
    // already in scope in its own initialiser, where it would hide the function.
    const QJsonArray concepts = array(GenericFillWords::concepts());
    // The parts of a date split over three fields. Thai and Chinese part words count only as a
    // field's whole label: "日" is also in "出生日期".
    const QJsonObject parts {
        {QStringLiteral("day"), array(u8({"day", "dd", "hari", "วัน", "วันที่", "日"}))},
        {QStringLiteral("month"), array(u8({"month", "mm", "mon", "bulan", "เดือน", "月"}))},
        {QStringLiteral("year"), array(u8({"year", "yyyy", "yy", "tahun", "ปี", "年"}))},
    };
    // Words of a field that asks for a value a second time, such as "Confirm email". They name no
    // concept themselves; the rest of the label does that. Both "re enter" and "reenter" are
    // listed because a label may be written with a hyphen, a space or neither.
    const QJsonArray confirm = array(u8(
        {"confirm", "confirmation", "re enter", "reenter", "retype", "re type", "repeat", "verify", "again",
            "sahkan", "pengesahan", "ulang", "masukkan semula", "ยืนยัน", "确认", "再次输入", "重复"}));
    // autocomplete token -> [concept, date part]
    const QJsonObject autocomplete {
        {QStringLiteral("family-name"), QJsonArray {QStringLiteral("surname")}},
        {QStringLiteral("given-name"), QJsonArray {QStringLiteral("givenNames")}},
        {QStringLiteral("additional-name"), QJsonArray {QStringLiteral("middleName")}},
        {QStringLiteral("name"), QJsonArray {QStringLiteral("fullName")}},
        {QStringLiteral("bday"), QJsonArray {QStringLiteral("dateOfBirth")}},
        {QStringLiteral("bday-day"), QJsonArray {QStringLiteral("dateOfBirth"), QStringLiteral("day")}},
        {QStringLiteral("bday-month"), QJsonArray {QStringLiteral("dateOfBirth"), QStringLiteral("month")}},
        {QStringLiteral("bday-year"), QJsonArray {QStringLiteral("dateOfBirth"), QStringLiteral("year")}},
        {QStringLiteral("sex"), QJsonArray {QStringLiteral("sex")}},
        {QStringLiteral("email"), QJsonArray {QStringLiteral("email")}},
        {QStringLiteral("tel-country-code"), QJsonArray {QStringLiteral("phoneCountryCode")}},
        {QStringLiteral("tel-national"), QJsonArray {QStringLiteral("phoneNumber")}},
        {QStringLiteral("tel-local"), QJsonArray {QStringLiteral("phoneNumber")}},
        {QStringLiteral("tel"), QJsonArray {QStringLiteral("phoneNumber")}},
    };
    // English first: it is what a date written with a month name ("07-May-1990") uses.
    QJsonArray months;
    // The position in each of the month lists is the month, with January at 0, so each list needs
    // exactly twelve entries in calendar order. A missing one would shift the later months and
    // make the loop below read past the end. The short English names are not listed, as the loop
    // cuts them from these.
    const QStringList english = u8({"January", "February", "March", "April", "May", "June", "July", "August",
        "September", "October", "November", "December"});
    // Some of these equal an English name, such as "April" and "September", or its short form, as
    // "Jun" does. They are listed all the same to keep the positions aligned, and the loop drops
    // the repeats.
    const QStringList malay = u8({"Januari", "Februari", "Mac", "April", "Mei", "Jun", "Julai", "Ogos",
        "September", "Oktober", "November", "Disember"});
    const QStringList malayShort
        = u8({"Jan", "Feb", "Mac", "Apr", "Mei", "Jun", "Jul", "Ogo", "Sep", "Okt", "Nov", "Dis"});
    const QStringList thai = u8({"มกราคม", "กุมภาพันธ์", "มีนาคม", "เมษายน", "พฤษภาคม", "มิถุนายน", "กรกฎาคม",
        "สิงหาคม", "กันยายน", "ตุลาคม", "พฤศจิกายน", "ธันวาคม"});
    // The dots and vowel signs are part of the names. "ม.ค." (January) and "มี.ค." (March) differ
    // only in a vowel sign, so stripping combining marks before comparing would make the two
    // months the same.
    const QStringList thaiShort = u8(
        {"ม.ค.", "ก.พ.", "มี.ค.", "เม.ย.", "พ.ค.", "มิ.ย.", "ก.ค.", "ส.ค.", "ก.ย.", "ต.ค.", "พ.ย.", "ธ.ค."});
    // Some names lie inside others: "一月" (January) is in "十一月" (November), just as "1月" is in the
    // "11月" made below. Finding a name somewhere in a text is therefore not enough to tell the
    // month.
    const QStringList chinese = u8(
        {"一月", "二月", "三月", "四月", "五月", "六月", "七月", "八月", "九月", "十月", "十一月", "十二月"});
    // Gathers the names of one month at a time, so the outer array has twelve entries and entry m
    // is month m + 1. The number of names differs from month to month because repeats are left
    // out.
    for (int m = 0; m < 12; ++m) {
        // The English long and short names stay first even when they are the same ("May").
        QStringList names {english[m], english[m].left(3)};
        // Adds the other languages, then the month as a digit form without and with a leading
        // zero: m = 4 gives "5月" and "05月". From October on both forms are the same, "10月" for m =
        // 9, and the second is dropped. All elements of the braced list must have the same type,
        // QString, or the loop does not compile.
        for (const QString &name : {malay[m], malayShort[m], thai[m], thaiShort[m], chinese[m],
                 QString::number(m + 1) + QString::fromUtf8("月"),
                 QStringLiteral("%1").arg(m + 1, 2, 10, QLatin1Char('0')) + QString::fromUtf8("月")}) {
            // Compares exactly, case included, and only with names of the same month. For May the
            // list starts as "May", "May"; "Mei" is added once although the long and short Malay
            // names both give it, and the Thai and Chinese forms follow, eight entries in all. The
            // doubled "May" stays because it was there before this test, which keeps the short
            // English name at index 1 in each month.
            if (!names.contains(name))
                names.append(name);
        }
        months.append(array(names));
    }
    // These keys are what a reader of the JSON looks up, so they have to change together with it.
    // Lists whose order may matter, such as the concepts and the months, are arrays; the parts and
    // the autocomplete map are objects, looked up by name.
    return {
        {QStringLiteral("concepts"), concepts},
        {QStringLiteral("decoys"), array(decoys())},
        {QStringLiteral("never"), array(neverTouched())},
        {QStringLiteral("parts"), parts},
        {QStringLiteral("confirm"), confirm},
        {QStringLiteral("autocomplete"), autocomplete},
        {QStringLiteral("months"), months},
    };
}

// Has the same row layout as concepts(), but describes the journey and the stay. Many phrases
// overlap and rely on the longer one winning: "place of stay" names the accommodation, "place of
// stay address" its address and "place of stay type" its kind. In "Departure airport" the weak
// "departure" would suggest the departure date, but the full phrase belongs to boardingPort, which
// takes precedence. A word added as a full phrase instead of a weak one loses that restraint and
// can claim labels meant for a neighbouring concept.
const QList<FieldConcept> &GenericFillWords::tripConcepts()
{
    // Single words of a field about the trip ("Arrival", "Hotel") are weak: they name the concept
    // only when nothing else is named beside them.
    static const QList<FieldConcept> table {
        {QStringLiteral("arrivalDate"), QStringLiteral("arrival date"),
            u8({"arrival date", "date of arrival", "arrival on", "arriving on", "date of entry", "entry date",
                "arrivaldate", "arrdate", "arrival day", "arrival month", "arrival year"}),
            u8({"tarikh ketibaan", "tarikh tiba", "tarikh kedatangan", "tarikh sampai", "tarikh masuk"}),
            u8({"วันที่เดินทางมาถึง", "วันเดินทางมาถึง", "วันที่มาถึง", "วันที่เดินทางเข้า", "วันที่เข้าประเทศ"}),
            u8({"入境日期", "抵达日期", "到达日期", "抵达时间", "入境时间"}),
            u8({"arrival", "arriving", "ketibaan", "kedatangan", "การเดินทางมาถึง", "到达", "抵达"})},
        {QStringLiteral("departureDate"), QStringLiteral("departure date"),
            u8({"departure date", "date of departure", "departing on", "leaving on", "date of leaving",
                "exit date", "date of exit", "departuredate", "depdate", "departure day", "departure month",
                "departure year"}),
            u8({"tarikh berlepas", "tarikh pulang", "tarikh keluar", "tarikh bertolak"}),
            u8({"วันที่เดินทางออก", "วันเดินทางออก", "วันที่ออกเดินทาง", "วันที่ออกจากประเทศ"}),
            u8({"离境日期", "出境日期", "离开日期", "离境时间"}),
            u8({"departure", "departing", "berlepas", "离开", "离境"})},
        {QStringLiteral("travelMode"), QStringLiteral("mode of travel"),
            u8({"mode of travel", "mode of transport", "mode of transportation", "travel mode",
                "transport mode", "means of transport", "means of travel", "mode of arrival", "arrival mode",
                "mode of entry", "how are you arriving", "how will you arrive", "travel by",
                "type of transport", "travelmode", "transportmode", "arriving by", "arrival by"}),
            u8({"cara perjalanan", "mod perjalanan", "mod pengangkutan", "jenis pengangkutan",
                "cara ketibaan", "kaedah perjalanan"}),
            u8({"รูปแบบการเดินทาง", "ประเภทการเดินทาง", "วิธีการเดินทาง", "พาหนะที่ใช้เดินทาง"}),
            u8({"交通方式", "出行方式", "入境方式", "交通工具"}),
            u8({"transport", "transportation", "pengangkutan", "การเดินทาง", "交通"})},
        {QStringLiteral("transportNo"), QStringLiteral("flight or vessel number"),
            u8({"flight number", "flight no", "flight nr", "flight code", "flight vessel number",
                "flight vessel no", "flight vessel transportation no", "flight or vessel number",
                "vessel number", "vessel no", "vessel name", "name of vessel", "ship name", "vehicle number",
                "vehicle no", "vehicle registration", "vehicle registration number", "vehicle plate",
                "transport number", "transport no", "transportation no", "transportation number", "flightno",
                "flightnumber", "vesselno"}),
            u8({"no penerbangan", "nombor penerbangan", "no kapal", "nama kapal", "no kenderaan",
                "nombor kenderaan", "no pendaftaran kenderaan", "nombor pendaftaran kenderaan"}),
            u8({"เลขที่เที่ยวบิน", "หมายเลขเที่ยวบิน", "เที่ยวบินที่", "ชื่อเรือ", "ทะเบียนรถ", "หมายเลขยานพาหนะ",
                "เลขที่เที่ยวบิน ยานพาหนะ"}),
            u8({"航班号", "航班号码", "航班编号", "船名", "船舶名称", "车牌号", "车牌号码", "交通工具号码"}),
            u8({"flight", "vessel", "vehicle", "penerbangan", "kapal", "kenderaan", "เที่ยวบิน", "航班"})},
        {QStringLiteral("boardingPort"), QStringLiteral("port of embarkation"),
            u8({"port of embarkation", "last port of embarkation", "place of embarkation", "embarkation port",
                "port of boarding", "boarding port", "last port", "last port of call",
                "city port of embarkation", "last city port of embarkation", "departure airport",
                "airport of departure", "boarding airport", "port of departure", "departure port",
                "last seaport airport", "embarkation"}),
            u8({"pelabuhan embarkasi", "pelabuhan terakhir", "pelabuhan berlepas", "tempat berlepas",
                "lapangan terbang berlepas", "pelabuhan terakhir embarkasi"}),
            u8({"ท่าที่ขึ้น", "ท่าอากาศยานต้นทาง", "สนามบินต้นทาง", "ท่าเรือต้นทาง", "เมืองที่ขึ้นเครื่อง"}),
            u8({"登机港", "登机口岸", "出发港", "出发机场", "启程港", "登船港口", "出发口岸"}),
            u8({"pelabuhan", "ต้นทาง", "出发地"})},
        {QStringLiteral("boardingCountry"), QStringLiteral("country of embarkation"),
            u8({"country of embarkation", "embarkation country", "country where you boarded",
                "country territory where you boarded", "country boarded", "boarding country",
                "country of boarding", "country of departure", "departure country", "coming from country",
                "country you are travelling from", "country you are traveling from", "last country visited"}),
            u8({"negara embarkasi", "negara berlepas", "negara asal perjalanan", "negara terakhir"}),
            u8({"ประเทศที่ขึ้นเครื่อง", "ประเทศที่ท่านขึ้นเครื่อง", "ประเทศต้นทาง", "ประเทศที่เดินทางมา"}),
            u8({"登机国家", "出发国家", "启程国家", "出发国家地区", "来自国家"})},
        {QStringLiteral("purpose"), QStringLiteral("purpose of visit"),
            u8({"purpose of visit", "purpose of travel", "purpose of trip", "purpose of your visit",
                "purpose of your trip", "purpose of entry", "purpose of stay", "reason for visit",
                "reason for travel", "reason of visit", "visit purpose", "travel purpose", "trip purpose",
                "main purpose", "purposeofvisit"}),
            u8({"tujuan lawatan", "tujuan perjalanan", "tujuan kedatangan", "tujuan ketibaan",
                "tujuan masuk"}),
            u8({"วัตถุประสงค์ของการเดินทาง", "วัตถุประสงค์การเดินทาง", "จุดประสงค์การเดินทาง", "วัตถุประสงค์ในการเดินทาง"}),
            u8({"旅行目的", "访问目的", "入境目的", "来访目的", "出行目的"}),
            u8({"purpose", "reason", "tujuan", "วัตถุประสงค์", "目的"})},
        {QStringLiteral("accommodationType"), QStringLiteral("type of accommodation"),
            u8({"type of accommodation", "accommodation type", "type of stay", "place of stay type",
                "type of place of stay", "type of residence", "kind of accommodation", "staying at",
                "where will you stay", "where are you staying", "accommodation category"}),
            u8({"jenis penginapan", "jenis tempat tinggal", "jenis tempat penginapan",
                "kategori penginapan"}),
            u8({"ประเภทที่พัก", "ประเภทของที่พัก"}), u8({"住宿类型", "住宿类别", "住宿方式"})},
        {QStringLiteral("accommodationName"), QStringLiteral("name of accommodation"),
            u8({"name of hotel", "hotel name", "name of accommodation", "accommodation name",
                "name of the hotel", "hotel or accommodation", "hotel accommodation", "name of place of stay",
                "place of stay", "accommodation of stay", "hostel name", "property name", "hotelname"}),
            u8({"nama hotel", "nama tempat penginapan", "nama penginapan", "tempat penginapan",
                "nama tempat tinggal"}),
            u8({"ชื่อโรงแรม", "ชื่อที่พัก", "ชื่อสถานที่พัก"}), u8({"酒店名称", "住宿名称", "宾馆名称", "住宿地点"}),
            u8({"hotel", "accommodation", "penginapan", "โรงแรม", "ที่พัก", "酒店", "宾馆", "住宿"})},
        {QStringLiteral("address"), QStringLiteral("address of stay"),
            u8({"address", "address in", "address of stay", "stay address", "address during stay",
                "address during your stay", "hotel address", "address of hotel", "accommodation address",
                "address of accommodation", "address of place of stay", "place of stay address",
                "address line 1", "address 1", "street address", "street", "address1", "addressline1"}),
            u8({"alamat", "alamat penginapan", "alamat hotel", "alamat di malaysia", "alamat tempat tinggal",
                "alamat 1"}),
            u8({"ที่อยู่", "ที่อยู่ในประเทศไทย", "ที่อยู่ที่พัก", "ที่อยู่ระหว่างพำนัก", "ที่อยู่โรงแรม"}),
            u8({"地址", "住址", "住宿地址", "酒店地址", "详细地址"})},
        {QStringLiteral("city"), QStringLiteral("city"),
            u8({"city", "town", "town city", "city town", "city of stay", "cityname"}),
            u8({"bandar", "bandaraya"}), u8({"เมือง"}), u8({"城市", "所在城市"})},
        {QStringLiteral("district"), QStringLiteral("district"), u8({"district", "county", "amphoe"}),
            u8({"daerah"}), u8({"อำเภอ", "เขต อำเภอ"}), u8({"区县", "行政区"})},
        {QStringLiteral("subDistrict"), QStringLiteral("sub-district"),
            u8({"sub district", "subdistrict", "tambon", "ward"}), u8({"mukim"}),
            u8({"ตำบล", "แขวง ตำบล", "แขวง"}), u8({"街道", "乡镇"})},
        {QStringLiteral("province"), QStringLiteral("province or state"),
            u8({"province", "state", "state province", "province state", "state of stay", "prefecture"}),
            u8({"negeri", "wilayah", "provinsi"}), u8({"จังหวัด"}), u8({"省份", "省 州", "所在省份"})},
        {QStringLiteral("postcode"), QStringLiteral("post code"),
            u8({"postcode", "post code", "postal code", "zip", "zip code", "zipcode", "postalcode",
                "pin code"}),
            u8({"poskod", "kod pos"}), u8({"รหัสไปรษณีย์"}), u8({"邮编", "邮政编码"})},
    };
    return table;
}

// Words that point to the trip without naming a field, so they carry no concept key and form one
// flat list. They help where a concept's phrase alone is ambiguous: "address" could be the home or
// the stay, while "address during" the visit is the stay. Some of them, "intended" and "stay", are
// decoys for passport data.
const QStringList &GenericFillWords::tripContext()
{
    static const QStringList words = u8({"intended", "expected", "planned", "stay", "residence in", "during",
        "dijangka", "semasa", "ระหว่าง", "计划", "预计"});
    return words;
}

// The counterpart of decoys() for the trip: labels that contain a trip phrase but ask for
// something else. "Home address" holds "address", and "return flight" holds the weak word
// "flight".
const QList<DecoyWords> &GenericFillWords::notTheTrip()
{
    static const QList<DecoyWords> table {
        {QStringLiteral("not this trip"),
            u8({"home address", "permanent address", "residential address", "home country",
                "country of residence", "permanent residence", "usual residence", "mailing address",
                "correspondence address", "billing address", "office address", "work address",
                "business address", "employer address", "address line 2", "address line 3", "line 2",
                "address 2", "address2", "addressline2", "return flight", "departure flight", "onward flight",
                "outbound flight", "return date", "previous visit", "last visit", "alamat tetap",
                "alamat rumah", "alamat kediaman", "alamat 2", "negara kediaman", "ที่อยู่ถาวร",
                "ที่อยู่ตามทะเบียนบ้าน", "ที่อยู่ในประเทศของท่าน", "ที่อยู่อีเมล", "ที่อยู่อีเมล์", "家庭住址", "永久地址",
                "常住地址", "户籍地址", "通讯地址"})},
    };
    return table;
}

// Links a field to the fields that depend on it, by the keys of tripConcepts(). A field can hang
// on several others: postcode is listed under city, district and subDistrict, and boardingPort
// under travelMode and boardingCountry.
const QList<QPair<QString, QStringList>> &GenericFillWords::tripDependents()
{
    // Only direct links are listed. Province leads to the sub-district through district, so a
    // reader that needs everything below a field has to follow the links onward. They form no
    // circle, which lets such a walk end and gives a workable order: province, city, district,
    // subDistrict, postcode. A new row should keep that true.
    static const QList<QPair<QString, QStringList>> table {
        {QStringLiteral("travelMode"), {QStringLiteral("transportNo"), QStringLiteral("boardingPort")}},
        {QStringLiteral("boardingCountry"), {QStringLiteral("boardingPort")}},
        {QStringLiteral("province"), {QStringLiteral("city"), QStringLiteral("district")}},
        {QStringLiteral("city"), {QStringLiteral("district"), QStringLiteral("postcode")}},
        {QStringLiteral("district"), {QStringLiteral("subDistrict"), QStringLiteral("postcode")}},
        {QStringLiteral("subDistrict"), {QStringLiteral("postcode")}},
        {QStringLiteral("accommodationType"),
            {QStringLiteral("accommodationName"), QStringLiteral("address")}},
    };
    return table;
}

// Builds the trip vocabulary as an object separate from toJson(). It carries no date parts, month
// names, confirmation words or never-touched groups of its own; those are found only in the
// passport object.
QJsonObject GenericFillWords::tripJson()
{
    QJsonObject dependents;
    // Each parent becomes a key with an array of its children, such as "travelMode":
    // ["transportNo", "boardingPort"]. insert() replaces the value of an existing key, so a second
    // row for the same parent would discard the first; all children of a field belong in one row.
    // The order of the rows is lost in the object, while the order of the children is kept.
    for (const auto &[parent, children] : tripDependents())
        dependents.insert(parent, array(children));
    // "notTrip" has the same shape as "decoys" in toJson() but a different key, so the two sets
    // stay distinguishable.
    return {
        {QStringLiteral("concepts"), array(tripConcepts())},
        {QStringLiteral("context"), array(tripContext())},
        {QStringLiteral("notTrip"), array(notTheTrip())},
        {QStringLiteral("dependents"), dependents},
    };
}
