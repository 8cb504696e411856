#pragma once

#include "autofill_models.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

class WebViewController;

// What stays on screen after a run: the summary's first part (the site and how many fields were
// filled, or why the run stopped or failed), the fields left for the traveller, and what the
// passport's validity may mean at the border.
struct FillSummary
{
    QString headline;
    QList<NeedsYouField> needsYou;
    QString warning;
};

// How far the way to a field went: focused, scrolled into view but not focusable, or not there.
enum class FieldReach { focused, shown, gone };

// The page side of the summary: the last run's note of its fields, kept in the program's isolated
// world, where the page's own scripts can neither read nor forge it.
namespace FillSummaryPage {

// Scrolls the page to the field and focuses it (in a frame of another site too, through that
// frame's side of the fill).
QCoro::Task<FieldReach> goTo(WebViewController *webView, NeedsYouField field);

// Whether the page shown is still the one the last run filled: the same document, with the form
// it filled still in it.
QCoro::Task<bool> stillShown(WebViewController *webView);

} // namespace FillSummaryPage
