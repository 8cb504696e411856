/*
 * Rates a word by a letter-trigram model. The constructor turns a table of counts into totals for
 * trigrams, pairs and single symbols, and counts how many kinds of symbol follow each history. For
 * each letter, logProbability() asks probability() to blend these totals and adds up the logs. The
 * totals change only during construction, so scoring just reads them.
 */
#include "name_plausibility.h"

#include <QFile>

#include <cmath>
#include <stdexcept>

namespace {

constexpr int kStart = 26, kEnd = 27;

int symbolOf(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c == '^')
        return kStart;
    if (c == '$')
        return kEnd;
    return -1;
}

} // namespace

const NamePlausibility &NamePlausibility::builtIn()
{
    // Built on the first call and shared afterwards. If the lambda throws, the static stays unset
    // and the next call tries again.
    static const NamePlausibility model = [] {
        QFile f(QStringLiteral(":/data/name_trigrams.txt"));
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("The built-in table of name trigrams could not be read.");
        return NamePlausibility(f.readAll());
    }();
    return model;
}

NamePlausibility::NamePlausibility(const QByteArray &table)
    : m_trigram(kSymbols * kSymbols * kSymbols)
    , m_history(kSymbols * kSymbols)
    , m_bigram(kSymbols * kSymbols)
    , m_bigramHistory(kSymbols)
    , m_unigram(kSymbols)
    , m_historyKinds(kSymbols * kSymbols)
    , m_bigramKinds(kSymbols)
{
    for (const QByteArray &line : table.split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // Each symbol is looked up only if the one before it was valid, so a line shorter than
        // five characters is never indexed.
        const int a = line.size() > 4 ? symbolOf(line[0]) : -1, b = a >= 0 ? symbolOf(line[1]) : -1,
                  c = b >= 0 ? symbolOf(line[2]) : -1;
        bool ok = false;
        const int n = line.mid(4).trimmed().toInt(&ok);
        if (c < 0 || line[3] != ' ' || !ok || n < 0)
            throw std::runtime_error("The table of name trigrams is malformed.");
        // The three symbols act as digits in base 28: "ABC" is 0, 1, 2 and lands at (0 * 28 + 1) *
        // 28 + 2 = 30.
        m_trigram[(a * kSymbols + b) * kSymbols + c] += n;
        m_history[a * kSymbols + b] += n;
        m_bigram[b * kSymbols + c] += n;
        m_bigramHistory[b] += n;
        m_unigram[c] += n;
        m_total += n;
    }
    for (int i = 0; i < kSymbols * kSymbols; ++i)
        for (int c = 0; c < kSymbols; ++c)
            m_historyKinds[i] += m_trigram[i * kSymbols + c] > 0;
    for (int b = 0; b < kSymbols; ++b) {
        for (int c = 0; c < kSymbols; ++c)
            m_bigramKinds[b] += m_bigram[b * kSymbols + c] > 0;
        m_unigramKinds += m_unigram[b] > 0;
    }
}

// Witten-Bell smoothing: each order's share of the probability, mixed with the next lower order's
// by how often its history was followed by something new. A history seen often and always followed
// by few letters leaves little to the unseen ones.
double NamePlausibility::probability(int a, int b, int c) const
{
    auto mix = [](double lower, int seen, int total, int kinds) {
        if (total == 0)
            return lower;
        // With 10 sightings of 2 kinds, own is 10/12; a symbol seen 4 times gets 4/12 plus 2/12 of
        // the lower order's value.
        const double own = double(total) / (total + kinds);
        return own * seen / total + (1 - own) * lower;
    };
    // The even share at the bottom keeps every result above zero, so its logarithm stays finite.
    double p = 1.0 / kSymbols;
    p = mix(p, m_unigram[c], m_total, m_unigramKinds);
    p = mix(p, m_bigram[b * kSymbols + c], m_bigramHistory[b], m_bigramKinds[b]);
    return mix(p, m_trigram[(a * kSymbols + b) * kSymbols + c], m_history[a * kSymbols + b],
        m_historyKinds[a * kSymbols + b]);
}

double NamePlausibility::logProbability(QStringView word) const
{
    int a = kStart, b = kStart;
    double sum = 0;
    // Runs one step past the last letter to score the word's end: "AB" adds up ^^A, ^AB and AB$.
    for (int i = 0; i <= word.size(); ++i) {
        // Code units from 128 up become 0, which is no symbol. Cut to a char instead, U+0141 would
        // pass as 'A'.
        const int c
            = i < word.size() ? symbolOf(char(word[i].unicode() < 128 ? word[i].unicode() : 0)) : kEnd;
        if (c < 0)
            return -INFINITY;
        sum += std::log(probability(a, b, c));
        a = b;
        b = c;
    }
    return sum;
}
