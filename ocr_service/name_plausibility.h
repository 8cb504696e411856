#pragma once

#include <QByteArray>
#include <QStringView>

#include <vector>

// How likely a word is as part of a person's name, from the letter trigrams of some 27,000 given
// names and surnames of many languages, spelt as a machine-readable zone spells them. It only tells
// a name from a misreading of it where the two differ by a look-alike letter ("HUGO", "HUGD").
class NamePlausibility
{
public:
    // The table compiled into the reader. Throws std::runtime_error when it cannot be read.
    static const NamePlausibility &builtIn();

    // Parses lines of "ABC count" ('^' starts a word, '$' ends it; '#' starts a comment).
    explicit NamePlausibility(const QByteArray &table);

    // Natural log of the word's probability; the word holds letters A-Z only.
    double logProbability(QStringView word) const;

private:
    static constexpr int kSymbols = 28; // A-Z, start, end
    double probability(int a, int b, int c) const;

    std::vector<int> m_trigram; // [a][b][c]
    std::vector<int> m_history; // [a][b]: trigrams that start so
    std::vector<int> m_bigram; // [b][c]
    std::vector<int> m_bigramHistory; // [b]
    std::vector<int> m_unigram; // [c]
    int m_total = 0;
    // How many different symbols follow each history.
    std::vector<int> m_historyKinds; // [a][b]
    std::vector<int> m_bigramKinds; // [b]
    int m_unigramKinds = 0;
};
