/*
 * Turns a seed into a synthetic identity document: a picture plus the text that a reader should
 * find in it. The seed feeds one random generator that first picks the identity, then is passed by
 * reference through the camera simulation and the page drawing, so the order of draws decides the
 * picture and an added draw changes whatever follows it. The identity is encoded into MRZ lines,
 * and the expected fields are read back from those lines by the parser. The page is painted in
 * page units through a perspective transform, after which shadow, glare, light, blur and noise
 * work on the pixels in that order. Distortions and formats come from generators of their own,
 * seeded with altered seeds, and saving is a separate last step.
 */
#include "passport_generator.h"

#include "mrz/mrz_parser.h"

#include <QBuffer>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

#include <libheif/heif.h>

#include <algorithm>
#include <cmath>

using namespace mrz;

namespace {

// The zone's characters are placed one by one at this pitch, whatever advance the font has.
constexpr double kPitchMm = 2.54; // OCR-B in an MRZ: ten characters per inch
// Fine units let whole-number font sizes stay precise: text 3 mm high becomes a 300 unit font. The
// transform in photograph() scales them to pixels.
constexpr int kUnit = 100; // page drawing units per millimetre

// Names are stored in MRZ form, with the filler where a space belongs; drawPage turns it back into
// a space for the printed fields.
const char *const kSurnames[] = {"ERIKSSON", "MUELLER", "NGUYEN", "GARCIA", "SMITH", "OKAFOR", "KOWALSKI",
    "TANAKA", "ROSSI", "DUBOIS", "JOHANSSON", "SILVA", "KIM", "PETROV", "HANSEN", "OBRIEN", "FISCHER", "WANG",
    "SCHMIDT", "LOPEZ", "MARTIN", "BAKER", "OSEI", "NOVAK", "HORVATH", "IVANOVA", "MAKINEN", "JENSEN",
    "PAPADOPOULOS", "QUINN", "VAN<DER<BERG", "DE<LA<CRUZ", "ZHOU", "YILMAZ", "WOJCIK", "XAVIER"};
const char *const kGivenNames[]
    = {"ANNA", "MARIA", "JOHN", "PETER", "LUCAS", "SOPHIE", "OLIVIA", "NOAH", "EMMA", "LIAM", "HUGO", "ZOE",
        "YUKI", "KWAME", "IVAN", "OLGA", "QUENTIN", "XENIA", "BEATRIZ", "WILLEM", "CHIDI", "FATIMA", "JAKOB",
        "ELENA", "TOMAS", "VIKTOR", "GRETA", "DMITRI", "AIKO", "SOREN", "PIA", "JEAN", "MAX"};
// Each code must be three characters, padded like "D<<", because mrzLinesFor joins it without
// fit() and a shorter one would shift the columns after it.
const char *const kStates[] = {"UTO", "D<<", "GBR", "FRA", "USA", "THA", "CHN", "JPN", "NLD", "SWE", "ITA",
    "ESP", "POL", "CAN", "AUS", "BRA", "IND", "NGA", "KOR", "ZAF"};
const char *const kCities[] = {"STOCKHOLM", "BERLIN", "LYON", "OSAKA", "PORTO", "LAGOS", "QUEBEC", "PERTH",
    "CHIANG MAI", "KRAKOW", "GHENT", "DAEGU"};
const char *const kMonths[]
    = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Holds for 0 to 9 only; a larger value would give a character beyond the digits.
QChar digit(int v)
{
    return QChar(u'0' + v);
}

QString randomFrom(QRandomGenerator &rng, const char *const *list, int count)
{
    return QString::fromLatin1(list[rng.bounded(count)]);
}

// Each character is a letter with probability letterShare. As generateDouble() stays below 1, a
// share of 0.0 gives digits only and 1.0 letters only.
QString randomAlnum(QRandomGenerator &rng, int length, double letterShare)
{
    QString s;
    for (int i = 0; i < length; ++i)
        s += rng.generateDouble() < letterShare ? QChar(u'A' + rng.bounded(26)) : digit(rng.bounded(10));
    return s;
}

// The century is lost: 1940-01-01 becomes "400101".
QString yymmdd(QDate d)
{
    return d.toString("yyMMdd");
}

// Cuts first and pads after, so the result has exactly the given length and the padding count
// can't go negative: fit("AB12", 9) gives "AB12<<<<<".
QString fit(QString s, int length)
{
    s = s.left(length);
    return s + QString(length - s.size(), kMrzFiller);
}

// Holds the values before encoding. The code is two characters, state and nationality are three,
// and sex is M, F or the filler; the other texts may be of varying length and are fitted when the
// lines are built.
struct Identity
{
    QString code, state, surnames, givenNames, number, nationality, optional1, optional2;
    QDate birth, expiry;
    QChar sex;
};

// Some draws happen only when an earlier one came out a certain way, so the number of values used
// differs between seeds. The format must be known here because it selects the document codes.
Identity randomIdentity(QRandomGenerator &rng, MrzFormat format)
{
    Identity id;
    const int nSur = std::size(kSurnames);
    const int nGiven = std::size(kGivenNames);
    const int nStates = std::size(kStates);
    if (format == MrzFormat::TD3)
        id.code = rng.bounded(5) == 0 ? "PD" : "P<";
    else
        id.code = rng.bounded(3) == 0 ? "ID" : (rng.bounded(2) ? "I<" : "AC");
    id.state = QString::fromLatin1(kStates[rng.bounded(nStates)]);
    // Four in five holders have the nationality of the issuing state; the rest get a fresh pick,
    // which may still be the same state.
    id.nationality = rng.bounded(5) == 0 ? QString::fromLatin1(kStates[rng.bounded(nStates)]) : id.state;
    id.surnames = randomFrom(rng, kSurnames, nSur);
    if (rng.bounded(5) == 0)
        id.surnames += "<" + randomFrom(rng, kSurnames, nSur);
    id.givenNames = randomFrom(rng, kGivenNames, nGiven);
    if (rng.bounded(2) == 0)
        id.givenNames += "<" + randomFrom(rng, kGivenNames, nGiven);
    // Six to nine characters, so a random number fits the nine-character field; a longer one comes
    // in only through mrzLinesWithNumber.
    const int numberLength = 6 + rng.bounded(4);
    id.number = randomAlnum(rng, numberLength, rng.bounded(2) ? 0.25 : 0.0);
    // One number in three starts with two letters, replacing its first two characters so that the
    // length stays the same.
    if (rng.bounded(3) == 0)
        id.number = randomAlnum(rng, 2, 1.0) + id.number.mid(2);
    // Births run from 1940-01-01 to 2019-12-11, as 80 * 365 leaves out the leap days. Expiry dates
    // likewise stay between the start of 2026 and the end of 2035.
    id.birth = QDate(1940, 1, 1).addDays(rng.bounded(80 * 365));
    id.expiry = QDate(2026, 1, 1).addDays(rng.bounded(10 * 365));
    // Of twenty values nine give M, nine give F and two leave the sex unstated.
    const int sex = rng.bounded(20);
    id.sex = sex < 9 ? u'M' : sex < 18 ? u'F' : kMrzFiller;
    // Four to eleven characters fit the 14 cells of TD3 and the 15 of TD1, but TD2 has seven and
    // cuts the rest. Only the TD1 layout prints optional2.
    if (rng.bounded(2) == 0)
        id.optional1 = randomAlnum(rng, 4 + rng.bounded(8), 0.2);
    if (rng.bounded(3) == 0)
        id.optional2 = randomAlnum(rng, 3 + rng.bounded(6), 0.1);
    return id;
}

QChar checkOf(const QString &s)
{
    return digit(mrzCheckDigit(s));
}

// Gives two lines of 44 characters for TD3, two of 36 for TD2, and three of 30 for the remaining
// formats. Columns follow purely from joining pieces of fixed width, so a piece of the wrong width
// moves everything behind it.
QStringList mrzLinesFor(const Identity &id, MrzFormat format)
{
    // ICAO 9303: a TD1 or TD2 number longer than nine characters puts a filler in the check digit's
    // place and goes on in the optional data, with its check digit and a filler after it.
    if (id.number.size() > 9 && format != MrzFormat::TD3) {
        // The first nine characters go through this function again as an ordinary number, which
        // ends the recursion after one step. For "ABCDEFGHI123" the optional data starts with
        // "123", the check digit of all twelve characters and a filler. Up to 22 characters fit
        // this way in TD1 and 14 in TD2; beyond that fit() cuts the tail.
        Identity head = id;
        head.number = id.number.left(9);
        head.optional1 = id.number.mid(9) + checkOf(id.number) + kMrzFiller + id.optional1;
        QStringList lines = mrzLinesFor(head, format);
        // The check digit's cell: in TD1 it follows code (2), state (3) and number (9) on the
        // first line, hence 14; in TD2 the number opens the second line, hence 9.
        const int line = format == MrzFormat::TD1 ? 0 : 1, at = format == MrzFormat::TD1 ? 14 : 9;
        lines[line][at] = kMrzFiller;
        // The composite digit covers the changed cell.
        const MrzCheckRule &composite = mrzLayout(format).checks.back();
        // The recursive call computed the composite with a digit in that cell, so it is done again
        // from the layout's spans. This relies on the composite being the last rule in the layout.
        QString covered;
        for (const MrzSpan &span : composite.spans)
            covered += lines[span.line].mid(span.start, span.length);
        lines[composite.digit.line][composite.digit.start] = checkOf(covered);
        return lines;
    }
    const QString number = fit(id.number, 9);
    const QString birth = yymmdd(id.birth);
    const QString expiry = yymmdd(id.expiry);
    QStringList lines;
    if (format == MrzFormat::TD3 || format == MrzFormat::TD2) {
        const bool td3 = format == MrzFormat::TD3;
        const int width = td3 ? 44 : 36;
        // Code and state take five cells, which leaves 39 for the names in TD3 and 31 in TD2;
        // longer names are cut at the end.
        lines << fit(id.code + id.state + id.surnames + "<<" + id.givenNames, width);
        // Columns so far: number 0-8, its digit 9, nationality 10-12, birth 13-18, its digit 19,
        // sex 20, expiry 21-26, its digit 27. The composite below depends on these positions.
        QString l2 = number + checkOf(number) + id.nationality + birth + checkOf(birth) + id.sex + expiry
            + checkOf(expiry);
        if (td3) {
            const QString personal = fit(id.optional1, 14);
            // Without personal data the check digit's place holds a filler instead of a zero.
            l2 += personal + (id.optional1.isEmpty() ? QChar(kMrzFiller) : checkOf(personal));
            // Covers columns 0-9, 13-19 and 21-42, so nationality and sex are left out. The line
            // is 43 long here, and this digit fills the last cell.
            l2 += checkOf(l2.left(10) + l2.mid(13, 7) + l2.mid(21, 22));
        } else {
            // Seven optional cells at columns 28-34 have no digit of their own; the composite then
            // covers 21-34 and lands in column 35.
            l2 += fit(id.optional1.left(7), 7);
            l2 += checkOf(l2.left(10) + l2.mid(13, 7) + l2.mid(21, 14));
        }
        lines << l2;
    } else {
        const QString l1 = id.code + id.state + number + checkOf(number) + fit(id.optional1, 15);
        QString l2 = birth + checkOf(birth) + id.sex + expiry + checkOf(expiry) + id.nationality
            + fit(id.optional2, 11);
        // Takes the first line from the number onwards, then birth, expiry and the second optional
        // field with the digits between them. The skipped columns 7 and 15-17 are sex and
        // nationality.
        l2 += checkOf(l1.mid(5) + l2.left(7) + l2.mid(8, 7) + l2.mid(18, 11));
        lines << l1 << l2 << fit(id.surnames + "<<" + id.givenNames, 30);
    }
    return lines;
}

// The size also steers the layout: drawPage tells the formats apart by page width, not by
// MrzFormat.
QSizeF pageSizeMm(MrzFormat format)
{
    switch (format) {
    case MrzFormat::TD1:
        return {85.6, 54.0};
    case MrzFormat::TD2:
    case MrzFormat::MRVB:
        return {105.0, 74.0};
    case MrzFormat::TD3:
    case MrzFormat::MRVA:
        break;
    }
    return {125.0, 88.0};
}

QFont ocrbFont()
{
    // The font is registered once, on the first call, which needs a running QGuiApplication. If
    // the file can't be loaded the list is empty, and the name "OCR-B" is looked up among the
    // installed fonts.
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont("/usr/share/fonts/opentype/ocr-b/OCRB.otf");
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QString("OCR-B") : families.first();
    }();
    QFont f(family);
    // Glyphs are painted through a scaling and tilting transform, so fitting them to the pixel
    // grid of the nominal size would only distort them.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

QFont sansFont(double heightMm, bool bold = false)
{
    QFont f("DejaVu Sans");
    f.setPixelSize(int(heightMm * kUnit));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// The date must be valid, since the month indexes the table: month 0 of an invalid date would read
// before its start.
QString printedDate(QDate d)
{
    return QString("%1 %2 %3").arg(d.day(), 2, 10, QChar(u'0')).arg(kMonths[d.month() - 1]).arg(d.year());
}

// Draws the page in millimetre hundredths, origin at its top left corner.
void drawPage(QPainter &p, QRandomGenerator &rng, QSizeF sizeMm, const Identity *id, const QStringList &mrz,
    const PassportDistortion &d = {})
{
    const double w = sizeMm.width() * kUnit;
    const double h = sizeMm.height() * kUnit;
    // Low saturation and a value of at least 235 keep the paper light enough for dark text.
    const QColor paper = QColor::fromHsv(rng.bounded(360), 20 + rng.bounded(30), 235 + rng.bounded(20));
    p.fillRect(QRectF(0, 0, w, h), paper);

    // Guilloche: thin pale waves all over the page.
    QColor ink = QColor::fromHsv(rng.bounded(360), 80 + rng.bounded(80), 150 + rng.bounded(60));
    ink.setAlpha(90);
    p.setPen(QPen(ink, 12));
    const double period = 800 + rng.bounded(900);
    const double amp = 150 + rng.bounded(300);
    // Starting and ending one amplitude outside the page lets the waves reach both edges. The step
    // is drawn anew for each row, 1.2 to 2.4 mm, so the number of random values used depends on
    // page height and amplitude.
    for (double y0 = -amp; y0 < h + amp; y0 += 120 + rng.bounded(120)) {
        QPainterPath path;
        path.moveTo(0, y0);
        for (double x = 0; x <= w; x += 80)
            path.lineTo(x, y0 + amp * std::sin(x / period * 6.283 + y0 / 500.0));
        p.drawPath(path);
    }

    // Under 90 mm is TD1 only, which gets the smaller type; under 120 mm also takes in the 105 mm
    // pages, which share the title but keep the larger layout.
    const bool card = sizeMm.width() < 90;
    const bool idCard = sizeMm.width() < 120;
    const QColor dark = QColor::fromHsv(rng.bounded(360), 120 + rng.bounded(100), 60 + rng.bounded(60));
    p.setPen(dark);
    p.setFont(sansFont(card ? 3.0 : 4.0, true));
    const QString title = idCard ? "IDENTITY CARD" : "PASSPORT  PASSEPORT  PASAPORTE";
    p.drawText(QPointF(5 * kUnit, (card ? 6 : 8) * kUnit), title);

    // Portrait: a grey box with a head and shoulders.
    // The MRZ keeps a clear zone: nothing else is printed over it.
    const QRectF photo(
        5 * kUnit, (card ? 9 : 13) * kUnit, (card ? 18 : 32) * kUnit, (card ? 21 : 40) * kUnit);
    QLinearGradient bg(photo.topLeft(), photo.bottomLeft());
    bg.setColorAt(0, QColor(200, 205, 215));
    bg.setColorAt(1, QColor(150, 160, 170));
    p.fillRect(photo, bg);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromHsv(20 + rng.bounded(20), 60 + rng.bounded(100), 90 + rng.bounded(140)));
    p.drawEllipse(QRectF(photo.center().x() - photo.width() * 0.22, photo.top() + photo.height() * 0.15,
        photo.width() * 0.44, photo.height() * 0.5));
    p.setBrush(QColor(40 + rng.bounded(80), 40 + rng.bounded(80), 60 + rng.bounded(80)));
    p.drawEllipse(QRectF(photo.left() + photo.width() * 0.05, photo.top() + photo.height() * 0.68,
        photo.width() * 0.9, photo.height() * 0.6));
    // The shoulders' ellipse reaches 28 % of the photo's height below the box, so a strip of paper
    // colour cuts it off. The signature is drawn in this strip and must come later.
    p.fillRect(QRectF(photo.left(), photo.bottom(), photo.width(), photo.height() * 0.3), paper);

    // Pages without an identity end here, before the signature and the zone. The code below needs
    // at least one MRZ line, as it calls mrz.first().
    if (!id)
        return;
    auto text = [](QString s) { return s.replace(kMrzFiller, u' '); };
    const double x = photo.right() + 4 * kUnit;
    double y = photo.top() + 2 * kUnit;
    const double step = card ? 5.2 * kUnit : 7.0 * kUnit;
    // Each call moves y down one step, so the order of calls is the order on the page. The random
    // weight of the value takes one draw per field.
    auto field = [&](const QString &label, const QString &value) {
        p.setPen(dark);
        p.setFont(sansFont(card ? 1.4 : 1.8));
        p.drawText(QPointF(x, y), label);
        p.setPen(QColor(20, 20, 30));
        p.setFont(sansFont(card ? 2.4 : 3.0, rng.bounded(2)));
        p.drawText(QPointF(x, y + (card ? 2.8 : 3.6) * kUnit), value);
        y += step;
    };
    field("Surname / Nom", text(id->surnames));
    field("Given names / Prénoms", text(id->givenNames));
    field("Nationality / Nationalité", text(id->nationality));
    field("Date of birth / Date de naissance", printedDate(id->birth));
    // The city is picked here and isn't part of Identity, so it can't appear in the truth. Cards
    // skip both the row and its draw.
    if (!card)
        field("Place of birth / Lieu de naissance", randomFrom(rng, kCities, std::size(kCities)));
    field("Date of expiry / Date d'expiration", printedDate(id->expiry));
    p.setPen(QColor(170, 20, 30));
    p.setFont(sansFont(card ? 3.0 : 4.0, true));
    p.drawText(QPointF(w - (card ? 28 : 38) * kUnit, (card ? 6 : 8) * kUnit), text(id->number));

    // Signature scribble.
    QPainterPath sig;
    sig.moveTo(photo.left(), photo.bottom() + 3 * kUnit);
    // Six curves of 5 mm each, all ending 3 mm under the photo where the next one starts, with
    // random control points for the swing between.
    for (int i = 0; i < 6; ++i)
        sig.cubicTo(photo.left() + (i * 5 + 2) * kUnit, photo.bottom() + (rng.bounded(5)) * kUnit,
            photo.left() + (i * 5 + 4) * kUnit, photo.bottom() + (2 + rng.bounded(5)) * kUnit,
            photo.left() + (i * 5 + 5) * kUnit, photo.bottom() + 3 * kUnit);
    p.setPen(QPen(QColor(20, 30, 120), 25));
    p.setBrush(Qt::NoBrush);
    p.drawPath(sig);

    // The zone itself: black OCR-B at a fixed pitch.
    QFont f = ocrbFont();
    f.setPixelSize(1000);
    // Measures the filler's advance at 1000 pixels and scales the font so that it equals the
    // pitch. With an advance of 600 the size becomes 1000 * 254 / 600 = 423.
    const double advance = QFontMetricsF(f).horizontalAdvance(u'<');
    f.setPixelSize(int(1000 * kPitchMm * kUnit / advance));
    p.setFont(f);
    const QColor mrzInk(10 + rng.bounded(30), 10 + rng.bounded(30), 10 + rng.bounded(30));
    p.setPen(mrzInk);
    // The first line's length is used for all lines, so a zone passed in from outside needs lines
    // of equal length.
    const int n = int(mrz.first().size());
    // Centres the zone: 44 characters take 111.76 mm of a 125 mm page and leave 6.62 mm on each
    // side.
    const double x0 = (w - n * kPitchMm * kUnit) / 2;
    const double linePitch = 4.25 * kUnit;
    // Baselines are counted upwards from the last line, so two and three line zones end at the
    // same distance from the bottom edge for their page type.
    const double lastBaseline = h - (card ? 3.6 : 4.2) * kUnit;

    // Security print under the zone: thin wavy lines in a printed colour, crossing the characters.
    if (d.securityLines > 0) {
        // One value from the shared generator seeds a private one, so however many values the
        // lines use, what follows shifts by a single draw.
        QRandomGenerator hard(rng.generate());
        const double top = lastBaseline - mrz.size() * linePitch - 1.0 * kUnit;
        const double bottom = lastBaseline + 1.5 * kUnit;
        // The zone's background must stay light for readers (ICAO 9303's clear zone), so the lines
        // are paler than the ink, though they cross every character.
        QColor line = QColor::fromHsv(hard.bounded(360), 100 + hard.bounded(120), 110 + hard.bounded(90));
        // Strength 0.1 gives an opacity of 0.245 and strength 1 gives 0.65.
        line.setAlphaF(0.2 + 0.45 * d.securityLines);
        p.setPen(QPen(line, (0.08 + 0.1 * hard.generateDouble()) * kUnit));
        p.setBrush(Qt::NoBrush);
        const double wave = (2 + 6 * hard.generateDouble()) * kUnit;
        const double amp = (0.4 + 1.2 * hard.generateDouble()) * kUnit;
        const double spacing = (0.7 + 1.3 * hard.generateDouble()) * kUnit;
        const double slope = (hard.generateDouble() * 2 - 1) * 0.3;
        // A slope of up to 0.3 moves a line by up to 0.3 of the width across the page, so the loop
        // starts and ends that far outside the band to leave no corner bare.
        for (double y0 = top - 0.3 * w; y0 < bottom + 0.3 * w; y0 += spacing) {
            QPainterPath path;
            bool started = false;
            for (double x = 0; x <= w; x += 0.25 * kUnit) {
                const double y = y0 + slope * x + amp * std::sin(x / wave * 6.283 + y0 / kUnit);
                // Outside the band the path is broken, and the next point inside starts a new
                // piece; otherwise straight strokes would join the pieces along the edge.
                if (y < top || y > bottom) {
                    started = false;
                    continue;
                }
                if (!started)
                    path.moveTo(x, y), started = true;
                else
                    path.lineTo(x, y);
            }
            p.drawPath(path);
        }
        // The normal text drawing below takes its colour from the pen.
        p.setPen(mrzInk);
    }

    // Toner and embossing make the strokes heavier or lighter than the font's.
    if (d.printWeightMm != 0) {
        QPainterPath glyphs;
        for (int line = 0; line < mrz.size(); ++line) {
            const double baseline = lastBaseline - (mrz.size() - 1 - line) * linePitch;
            for (int i = 0; i < n; ++i)
                glyphs.addText(QPointF(x0 + i * kPitchMm * kUnit, baseline), f, QString(mrz[line][i]));
        }
        // With the default odd-even rule, overlapping contours would turn into holes.
        glyphs.setFillRule(Qt::WindingFill);
        QPainterPathStroker stroker;
        // The stroke is centred on the outline, so half its width lies on either side. A weight of
        // 0.09 mm makes an 18 unit stroke and a stem 0.18 mm wider; negative weights cut the same
        // band away instead.
        stroker.setWidth(std::abs(d.printWeightMm) * 2 * kUnit);
        stroker.setJoinStyle(Qt::RoundJoin);
        stroker.setCapStyle(Qt::RoundCap);
        const QPainterPath edge = stroker.createStroke(glyphs);
        const QPainterPath shape = d.printWeightMm > 0 ? glyphs.united(edge) : glyphs.subtracted(edge);
        p.fillPath(shape, mrzInk);
        // Drawing the text again at normal weight would cover the thinned shapes.
        return;
    }
    for (int line = 0; line < mrz.size(); ++line) {
        const double baseline = lastBaseline - (mrz.size() - 1 - line) * linePitch;
        for (int i = 0; i < n; ++i)
            p.drawText(QPointF(x0 + i * kPitchMm * kUnit, baseline), QString(mrz[line][i]));
    }
}

// A flash or lamp reflected by the laminate: the picture whitens towards the spot's centre.
void glareSpot(QImage &img, QPointF centre, double radius, double strength)
{
    if (strength <= 0 || radius <= 0)
        return;
    // At three radii the exponent is -40.5, so the edge of the box can't be seen. A spot outside
    // the picture gives empty loops.
    const int x0 = std::max(0, int(centre.x() - 3 * radius)),
              x1 = std::min(img.width(), int(centre.x() + 3 * radius));
    const int y0 = std::max(0, int(centre.y() - 3 * radius)),
              y1 = std::min(img.height(), int(centre.y() + 3 * radius));
    for (int y = y0; y < y1; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = x0; x < x1; ++x) {
            const double r2 = (std::pow(x - centre.x(), 2) + std::pow(y - centre.y(), 2)) / (radius * radius);
            // A flat-topped spot with soft edges, as a specular highlight looks.
            const double g = strength * std::exp(-0.5 * r2 * r2);
            // Moves each channel towards 255 by the share g: black under g = 0.9 becomes 230, and
            // white stays white.
            auto ch = [&](int v) { return std::clamp(int(v + (255 - v) * g + 0.5), 0, 255); };
            row[x] = qRgb(ch(qRed(row[x])), ch(qGreen(row[x])), ch(qBlue(row[x])));
        }
    }
}

// A hand or phone between the lamp and the page: darker on one side, with a soft edge.
void shadowGradient(QImage &img, QRandomGenerator &rng, double strength)
{
    if (strength <= 0)
        return;
    const int w = img.width(), h = img.height();
    const double angle = rng.generateDouble() * 6.283;
    const double dx = std::cos(angle), dy = std::sin(angle);
    const double diag = std::hypot(w, h);
    const double edge = (rng.generateDouble() - 0.5) * 0.5 * diag; // where the shadow starts
    const double soft = (0.1 + 0.4 * rng.generateDouble()) * diag;
    for (int y = 0; y < h; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Measures the distance along a random direction: 0 is fully lit, 1 fully shaded, and
            // 0.5 lies on the edge.
            const double t
                = std::clamp(((x - w / 2.0) * dx + (y - h / 2.0) * dy - edge) / soft + 0.5, 0.0, 1.0);
            // The smoothstep curve flattens both ends of the transition. At strength 0.6 the gain
            // is 0.7 on the edge and 0.4 in full shadow.
            const double gain = 1 - strength * t * t * (3 - 2 * t);
            auto ch = [&](int v) { return std::clamp(int(v * gain + 0.5), 0, 255); };
            row[x] = qRgb(ch(qRed(row[x])), ch(qGreen(row[x])), ch(qBlue(row[x])));
        }
    }
}

// Blurs rows first and columns second, which gives the same result as a square kernel at far less
// cost. Below 0.3 a neighbour would weigh under half a percent of the centre, so nothing is done.
void gaussianBlur(QImage &img, double sigma)
{
    if (sigma < 0.3)
        return;
    // Sigma 1.5 gives a radius of 4 and nine weights. Dividing by their sum makes up for the cut
    // tails and keeps the brightness.
    const int r = int(std::ceil(sigma * 2.5));
    std::vector<float> k(2 * r + 1);
    float sum = 0;
    for (int i = -r; i <= r; ++i)
        sum += k[i + r] = std::exp(-i * i / (2 * sigma * sigma));
    for (float &v : k)
        v /= sum;
    const int w = img.width(), h = img.height();
    // Floats between the passes mean that values are rounded only once, at the end.
    std::vector<float> tmp(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            float a[3] = {0, 0, 0};
            for (int i = -r; i <= r; ++i) {
                // Repeats the border pixel beyond the edge; reading zeros there would darken the
                // rim.
                const QRgb c = row[std::clamp(x + i, 0, w - 1)];
                a[0] += k[i + r] * qRed(c);
                a[1] += k[i + r] * qGreen(c);
                a[2] += k[i + r] * qBlue(c);
            }
            float *t = &tmp[(size_t(y) * w + x) * 3];
            t[0] = a[0], t[1] = a[1], t[2] = a[2];
        }
    }
    for (int y = 0; y < h; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            float a[3] = {0, 0, 0};
            for (int i = -r; i <= r; ++i) {
                const float *t = &tmp[(size_t(std::clamp(y + i, 0, h - 1)) * w + x) * 3];
                a[0] += k[i + r] * t[0];
                a[1] += k[i + r] * t[1];
                a[2] += k[i + r] * t[2];
            }
            row[x] = qRgb(int(a[0] + 0.5f), int(a[1] + 0.5f), int(a[2] + 0.5f));
        }
    }
}

// photograph() calls this twice, once for light and once for noise. Each call takes three draws
// for direction and centre even when the falloff is zero.
void lightAndNoise(QImage &img, QRandomGenerator &rng, double falloff, double noise)
{
    const int w = img.width(), h = img.height();
    const double angle = rng.generateDouble() * 6.283;
    const double dx = std::cos(angle), dy = std::sin(angle);
    const double cx = rng.generateDouble() * w, cy = rng.generateDouble() * h;
    const double diag = std::hypot(w, h);
    for (int y = 0; y < h; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double t = ((x - cx) * dx + (y - cy) * dy) / diag; // -1 .. 1
            const double spot = std::hypot(x - cx, y - cy) / diag;
            // Combines a slope across the picture with a fall around a random centre. With falloff
            // 0.45 the centre has a gain of 0.775; with falloff 0 the gain is 1 everywhere.
            const double gain = 1.0 - falloff * (0.5 + 0.5 * t) - falloff * 0.5 * spot;
            // One value per pixel serves all three channels, so the noise is grey. It lies between
            // -noise and noise, and no value is drawn when noise is zero.
            const double n = noise > 0 ? rng.bounded(2.0 * noise) - noise : 0.0; // uniform, same spread
            auto ch = [&](int v) { return std::clamp(int(v * gain + n + 0.5), 0, 255); };
            row[x] = qRgb(ch(qRed(row[x])), ch(qGreen(row[x])), ch(qBlue(row[x])));
        }
    }
}

// Builds the background, works out where the page's corners fall, lets the callback paint in page
// units and then applies the camera's effects. The callback may use the same generator, so its
// draws sit between those made here.
QImage photograph(QRandomGenerator &rng, QSizeF pageMm, const PassportDistortion &d,
    const std::function<void(QPainter &)> &draw)
{
    const double pw = pageMm.width() * d.pxPerMm;
    const double ph = pageMm.height() * d.pxPerMm;
    const double margin = 0.08 + rng.generateDouble() * 0.1;
    const double sinA = std::abs(std::sin(d.rotationDeg * M_PI / 180));
    // A tilted page is at most sinA times its other side wider, so adding that share keeps it
    // inside the canvas, with the margin left for corner jitter.
    QSize canvas(int(pw * (1 + 2 * margin) + sinA * ph), int(ph * (1 + 2 * margin) + sinA * pw));
    QPointF c(canvas.width() / 2.0, canvas.height() / 2.0);
    if (d.frameShare > 0) {
        // A phone frame (4:3) in which the page takes the given share of the width, off centre.
        const int fw = std::max(canvas.width(), int(pw / d.frameShare));
        canvas = QSize(fw, std::max(canvas.height(), fw * 3 / 4));
        // Only 80 % of the free space is used for the shift, so the page stays clear of the
        // frame's edges. These two draws happen only when a frame is asked for.
        c = QPointF(
            canvas.width() / 2.0 + (rng.generateDouble() - 0.5) * (canvas.width() - pw - sinA * ph) * 0.8,
            canvas.height() / 2.0
                + (rng.generateDouble() - 0.5) * std::max(0.0, canvas.height() - ph - sinA * pw) * 0.8);
    }
    // The pixel functions above cast scan lines to QRgb, so the format must stay at 32 bits per
    // pixel.
    QImage img(canvas, QImage::Format_RGB32);
    img.fill(QColor::fromHsv(rng.bounded(360), rng.bounded(120), 60 + rng.bounded(150)));

    QTransform rot;
    // Qt applies the last call first: points are turned about the page's centre and then moved to
    // c.
    rot.translate(c.x(), c.y());
    rot.rotate(d.rotationDeg + (d.upsideDown ? 180 : 0));
    QPolygonF corners;
    // Clockwise from the top left; the page polygon below must list its corners in the same order,
    // or the page would come out twisted or mirrored.
    for (QPointF q : {QPointF(-pw / 2, -ph / 2), QPointF(pw / 2, -ph / 2), QPointF(pw / 2, ph / 2),
             QPointF(-pw / 2, ph / 2)}) {
        const QPointF jitter((rng.generateDouble() * 2 - 1) * d.perspective * pw,
            (rng.generateDouble() * 2 - 1) * d.perspective * ph);
        corners << rot.map(q + jitter);
    }
    if (d.keystone > 0) {
        // The page not parallel to the lens: the far edge (any of the four) comes out shorter.
        const int side = rng.bounded(4);
        const int a = side, b = (side + 1) % 4;
        const QPointF mid = (corners[a] + corners[b]) / 2;
        // Both corners move towards the middle of their edge, so a keystone of 0.10 leaves it at
        // 90 % of its length.
        corners[a] = mid + (corners[a] - mid) * (1 - d.keystone);
        corners[b] = mid + (corners[b] - mid) * (1 - d.keystone);
    }
    const QPolygonF page({QPointF(0, 0), QPointF(pageMm.width() * kUnit, 0),
        QPointF(pageMm.width() * kUnit, pageMm.height() * kUnit), QPointF(0, pageMm.height() * kUnit)});
    QTransform t;
    // The mapping includes the scale from page units to pixels, so drawPage needn't know the
    // resolution.
    QTransform::quadToQuad(page, corners, t);
    {
        // The block ends the painter before the functions below write to the pixels directly.
        QPainter p(&img);
        p.setRenderHints(
            QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        p.setTransform(t);
        draw(p);
    }
    if (d.shadow > 0 || d.glare > 0) {
        QRandomGenerator light(rng.generate());
        shadowGradient(img, light, d.shadow);
        // The centre goes through the page transform, so the glare stays on the same printed spot
        // under tilt and keystone; the radius is only scaled, so the spot stays round.
        glareSpot(img, t.map(d.glareCentreMm * kUnit), d.glareRadiusMm * d.pxPerMm, d.glare);
    }
    lightAndNoise(img, rng, d.lightFalloff, 0);
    gaussianBlur(img, d.blurSigma);
    // Noise comes after the blur, as a sensor adds it behind the lens; the other way round the
    // blur would smooth it away.
    lightAndNoise(img, rng, 0, d.noiseSigma);
    return img;
}

} // namespace

// With the same seed and format the holder equals that of generatePassport, with only the number
// replaced.
QStringList mrzLinesWithNumber(quint32 seed, MrzFormat format, const QString &number)
{
    QRandomGenerator rng(seed);
    Identity id = randomIdentity(rng, format);
    id.number = number;
    return mrzLinesFor(id, format);
}

GeneratedPassport generatePassport(quint32 seed, MrzFormat format, const PassportDistortion &distortion)
{
    // An empty zone means that the lines are built from the identity.
    return generatePassportWithZone(seed, format, distortion, {});
}

GeneratedPassport generatePassportWithZone(
    quint32 seed, MrzFormat format, const PassportDistortion &distortion, const QStringList &zone)
{
    QRandomGenerator rng(seed);
    // The identity is drawn even when a zone is given: the printed fields above the zone still
    // come from it, while the truth below follows the zone, so the two may differ.
    const Identity id = randomIdentity(rng, format);
    GeneratedPassport out;
    out.format = format;
    out.mrzLines = zone.isEmpty() ? mrzLinesFor(id, format) : zone;
    // A given zone need not hold its check digits (tests print misleading ones on purpose).
    const auto parsed = readMrz(out.mrzLines);
    Q_ASSERT(parsed);
    out.country = parsed->issuingState;
    out.lastName = parsed->surnames;
    out.name = parsed->givenNames;
    out.docNumber = parsed->documentNumber;
    out.nationality = parsed->nationality;
    out.birthDate = parsed->birthDateText;
    out.expDate = parsed->expiryDateText;
    // An unstated sex becomes an empty string instead of the filler.
    out.sex = parsed->sexCode == u'M' || parsed->sexCode == u'F' ? QString(parsed->sexCode) : QString();
    const QSizeF pageMm = pageSizeMm(format);
    out.image = photograph(rng, pageMm, distortion,
        [&](QPainter &p) { drawPage(p, rng, pageMm, &id, out.mrzLines, distortion); });
    return out;
}

// Keeps the default distortion apart from the resolution, and the null identity makes drawPage
// stop after the portrait.
QImage generatePageWithoutMrz(quint32 seed, double pxPerMm)
{
    QRandomGenerator rng(seed);
    PassportDistortion d;
    d.pxPerMm = pxPerMm;
    return photograph(rng, pageSizeMm(MrzFormat::TD3), d,
        [&](QPainter &p) { drawPage(p, rng, pageSizeMm(MrzFormat::TD3), nullptr, {}); });
}

PassportDistortion randomDistortion(quint32 seed)
{
    // The altered seed keeps the conditions from repeating the random values that pick the
    // identity.
    QRandomGenerator rng(seed ^ 0x5bd1e995u);
    PassportDistortion d;
    d.pxPerMm = 7 + rng.generateDouble() * 9;
    d.rotationDeg = (rng.generateDouble() * 2 - 1) * 8;
    d.upsideDown = rng.bounded(10) == 0;
    d.perspective = rng.generateDouble() * 0.03;
    // The product of two uniform values favours sharp pictures: the mean is 0.4, and results below
    // 0.3 aren't blurred at all.
    d.blurSigma = rng.generateDouble() * rng.generateDouble() * 1.6;
    d.noiseSigma = rng.generateDouble() * 12;
    d.lightFalloff = rng.generateDouble() * 0.45;
    d.jpegQuality = 45 + rng.bounded(51);
    return d;
}

PassportDistortion randomHardDistortion(quint32 seed, MrzFormat format)
{
    QRandomGenerator rng(seed ^ 0x27d4eb2fu);
    auto uniform = [&](double a, double b) { return a + (b - a) * rng.generateDouble(); };
    PassportDistortion d;
    d.pxPerMm = uniform(4, 8);
    d.rotationDeg = uniform(-20, 20);
    d.upsideDown = rng.bounded(5) == 0;
    d.perspective = uniform(0, 0.015);
    // Two pictures in three get a keystone. As the value is drawn only then, later settings depend
    // on this choice too.
    d.keystone = rng.bounded(3) ? uniform(0, 0.10) : 0;
    d.blurSigma = uniform(0, 1.5);
    d.noiseSigma = uniform(2, 12);
    d.lightFalloff = uniform(0, 0.3);
    d.jpegQuality = 25 + rng.bounded(36);
    d.frameShare = uniform(0.33, 0.5);
    if (rng.bounded(2)) {
        // Partly over the zone: centred within a few millimetres of the MRZ band.
        const QSizeF page = pageSizeMm(format);
        d.glare = uniform(0.65, 0.9);
        d.glareRadiusMm = uniform(5, 12);
        // Anywhere from a tenth to nine tenths across and up to 14 mm above the bottom edge, which
        // is where the zone is printed.
        d.glareCentreMm = QPointF(uniform(0.1, 0.9) * page.width(), page.height() - uniform(0, 14));
    }
    if (rng.bounded(2))
        d.shadow = uniform(0.2, 0.6);
    if (rng.bounded(2))
        d.securityLines = uniform(0.1, 1);
    if (rng.bounded(3))
        d.printWeightMm = uniform(-0.06, 0.09);
    return d;
}

// Perspective, light falloff, frame share and the glare's place and size aren't listed. Each arg()
// fills the lowest marker left, so the calls must keep the order of the numbers in the text.
QString describeDistortion(const PassportDistortion &d)
{
    return QString("tilt=%1 upside=%2 pxmm=%3 keystone=%4 blur=%5 jpeg=%6 noise=%7 glare=%8 shadow=%9 "
                   "lines=%10 weight=%11")
        .arg(d.rotationDeg, 0, 'f', 1)
        .arg(d.upsideDown ? 1 : 0)
        .arg(d.pxPerMm, 0, 'f', 2)
        .arg(d.keystone, 0, 'f', 3)
        .arg(d.blurSigma, 0, 'f', 2)
        .arg(d.jpegQuality)
        .arg(d.noiseSigma, 0, 'f', 1)
        .arg(d.glare, 0, 'f', 2)
        .arg(d.shadow, 0, 'f', 2)
        .arg(d.securityLines, 0, 'f', 2)
        .arg(d.printWeightMm, 0, 'f', 3);
}

MrzFormat randomFormat(quint32 seed)
{
    // Seven seeds in ten give TD3, two TD1 and one TD2, on average.
    const int r = QRandomGenerator(seed ^ 0x9e3779b9u).bounded(10);
    return r < 7 ? MrzFormat::TD3 : r < 9 ? MrzFormat::TD1 : MrzFormat::TD2;
}

namespace {

// HEIC through libheif's HEVC encoder, as phones write them.
bool saveHeic(const QImage &source, int quality, const QString &path)
{
    // Three bytes per pixel without padding between them, to match the interleaved RGB plane.
    const QImage rgb = source.convertToFormat(QImage::Format_RGB888);
    heif_context *ctx = heif_context_alloc();
    heif_encoder *encoder = nullptr;
    heif_image *image = nullptr;
    // The chain stops at the first failure and leaves the later pointers null, which the release
    // code below checks for.
    bool ok = heif_context_get_encoder_for_format(ctx, heif_compression_HEVC, &encoder).code == heif_error_Ok
        && heif_image_create(
               rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image)
                .code
            == heif_error_Ok
        && heif_image_add_plane(image, heif_channel_interleaved, rgb.width(), rgb.height(), 8).code
            == heif_error_Ok;
    if (ok) {
        int stride = 0;
        uint8_t *plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
        // Copied row by row because the stride of the plane may differ from that of the QImage.
        for (int y = 0; y < rgb.height(); ++y)
            std::copy_n(rgb.constScanLine(y), rgb.width() * 3, plane + size_t(y) * stride);
        heif_encoder_set_lossy_quality(encoder, quality);
        ok = heif_context_encode_image(ctx, image, encoder, nullptr, nullptr).code == heif_error_Ok
            && heif_context_write_to_file(ctx, path.toLocal8Bit().constData()).code == heif_error_Ok;
    }
    // Reached on success and failure alike, so nothing above may return early without leaking
    // these objects.
    if (image)
        heif_image_release(image);
    if (encoder)
        heif_encoder_release(encoder);
    heif_context_free(ctx);
    return ok;
}

} // namespace

// Only ".heic" is recognised from the path; otherwise the quality decides, with a negative value
// meaning PNG. The caller must choose an extension that agrees. HEIC has no such marker and takes
// 90 for a negative quality.
bool savePassportImage(
    const GeneratedPassport &passport, const PassportDistortion &distortion, const QString &path)
{
    if (path.endsWith(".heic", Qt::CaseInsensitive))
        return saveHeic(passport.image, distortion.jpegQuality < 0 ? 90 : distortion.jpegQuality, path);
    QImageWriter writer(path, distortion.jpegQuality < 0 ? "png" : "jpg");
    if (distortion.jpegQuality >= 0)
        writer.setQuality(distortion.jpegQuality);
    return writer.write(passport.image);
}
