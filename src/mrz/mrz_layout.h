#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The three ICAO 9303 machine-readable zone formats and where each field sits in them.
namespace mrz {

enum class MrzFormat { TD1, TD2, TD3 };

// What a position may hold. Readers use this to constrain recognition.
enum class MrzCharClass {
    Letter, // A-Z or the filler
    Digit, // 0-9 only
    DigitOrFiller, // 0-9 or the filler (check digits of fields that may be empty)
    Any, // A-Z, 0-9 or the filler
    Sex, // F, M, X or the filler
};

struct MrzSpan
{
    int line = 0;
    int start = 0;
    int length = 0;
};

// A check digit at `digit` over the concatenation of `spans`.
struct MrzCheckRule
{
    QList<MrzSpan> spans;
    MrzSpan digit;
};

struct MrzLayout
{
    MrzFormat format;
    int lineCount;
    int lineLength;
    // One string per line, one letter per position: L letter, D digit, d digit or filler,
    // A any, S sex.
    QStringList classes;
    // The field check digits followed by the composite one, which is always last.
    QList<MrzCheckRule> checks;

    MrzCharClass classAt(int line, int pos) const;
};

const MrzLayout &mrzLayout(MrzFormat format);
// The layout whose line count and length match, if any.
std::optional<MrzFormat> mrzFormatFor(int lineCount, int lineLength);

inline constexpr QChar kMrzFiller = u'<';

// The value of an MRZ character in check-digit sums (0-9, A=10 .. Z=35, filler 0), or -1.
int mrzCharValue(QChar c);
// The 7-3-1 weighted check digit of `text`, or -1 when it holds a character an MRZ cannot.
int mrzCheckDigit(QStringView text);
bool mrzCharAllowed(MrzCharClass cls, QChar c);

} // namespace mrz
