#pragma once

#include "autofill_models.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One field of a site's form, as the site's mapping hands it to the site's script: the value, how
// the field is found, and how a list's option is chosen. A mapping gives its rows in fill order,
// and the script fills them in that order; a new field is one more row.
struct FieldRow
{
    // What the value goes into: a field that is typed into (or chosen in, when the page made it a
    // list), a list whose option is chosen, a group of radio buttons.
    enum class Control { text, list, radios };
    // The half of an arrival card the value comes from: the passport or the trip. A page that shows
    // none of a half's fields is not asked for them (the card spreads its halves over pages).
    enum class Part { traveller, trip };

    QString key = {};
    QString value = {};
    Control control = Control::text;
    Part part = Part::traveller;
    // CSS selectors, in the order they are tried.
    QStringList selectors = {};
    // Texts of the label nearest to the field, for when nothing else finds it.
    QStringList labels = {};
    // The option of a list that stands for the value; none: the value is its own option.
    std::optional<FieldChoice> choice = {};
    // A field every version of the page has: a run that finds none says so. Any other is passed
    // over when the page lacks it.
    bool required = true;

    // How the script finds what the selectors miss, tried before them: the page's own validation
    // container of that name, a label that names this field alone (through "for", by wrapping it,
    // or as the one field of its form field), the field nearest to a label that reads exactly, then
    // one that contains, these texts, unless it is the field nearest to a label of notNearLabels;
    // after the selectors, words of the field's name, id, placeholder or aria-label (for radio
    // buttons: of their group).
    QString container = {};
    QStringList ownLabels = {};
    QStringList exactNearLabels = {};
    QStringList nearLabels = {};
    QStringList notNearLabels = {};
    QStringList words = {};

    // The key of the row whose choice brings this list (a district after its province): filled
    // only once that one is, when the list has appeared, is enabled and has options.
    QString dependsOn = {};
    // How the debug log names the wanted value, when it names it.
    QString logAs = {};

    bool operator==(const FieldRow &) const = default;
};

using FieldRows = QList<FieldRow>;

// The traveller card a run fills on a page that takes several travellers on one submission: the
// one at index (from 0) among the cards the page shows, which the page's own add-traveller
// control adds when the page shows fewer. The trip half belongs to the group: it is filled with
// the first card, and later cards only fill trip fields of their own.
struct GroupCard
{
    int index = 0;
    QStringList cardSelectors = {};
    // Texts of the page's add-traveller control, as its button or link reads.
    QStringList addTexts = {};

    bool operator==(const GroupCard &) const = default;
};
