#pragma once

#include <QString>

class WebView;

// Input into the page of a web view as a person gives it: real key and mouse events through the
// view's render widget, so the page sees trusted events. Failures are reported to the running test.
namespace PageInput {

// Waits until the view has the keyboard focus and its document has painted: the engine drops
// input that reaches a newly loaded document before its first frame.
void waitUntilReady(WebView &view);
// Focuses the element, selects what it holds and types text over it, one key at a time, checking
// that each key arrived. Empty text deletes what was there.
void typeInto(WebView &view, const QString &selector, const QString &text);
// A mouse click in the middle of the element.
void click(WebView &view, const QString &selector);

} // namespace PageInput
