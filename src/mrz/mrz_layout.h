#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The ICAO 9303 machine-readable zone formats and where each field sits in them: the three
// document sizes, and the two visas (type V) that share the TD3 and TD2 shapes but have no
// composite check digit, their optional data running to the end of line 2.
namespace mrz {

enum class MrzFormat { TD1, TD2, TD3, MRVA, MRVB };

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
    // The field check digits followed by the composite one, which is always last (visas have none).
    QList<MrzCheckRule> checks;
    bool hasComposite = true;

    MrzCharClass classAt(int line, int pos) const;
};

const MrzLayout &mrzLayout(MrzFormat format);
// The document layout (TD1, TD2, TD3) whose line count and length match, if any.
std::optional<MrzFormat> mrzFormatFor(int lineCount, int lineLength);
// The visa layout of the same shape as `format` (MRV-A for TD3, MRV-B for TD2), if any.
std::optional<MrzFormat> mrzVisaFormatFor(MrzFormat format);

inline constexpr QChar kMrzFiller = u'<';

// The value of an MRZ character in check-digit sums (0-9, A=10 .. Z=35, filler 0), or -1.
int mrzCharValue(QChar c);
// The 7-3-1 weighted check digit of `text`, or -1 when it holds a character an MRZ cannot.
int mrzCheckDigit(QStringView text);
bool mrzCharAllowed(MrzCharClass cls, QChar c);

} // namespace mrz
