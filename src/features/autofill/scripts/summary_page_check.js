(() => {
  // Whether the page that a run's summary is about is still the one shown: a fill ran in this
  // document (its run records go with the document), and the form it filled is still in it. A
  // single-page form that has moved on to its next step has taken that form out.
  if (!window.__kelmorFillRuns) return false;
  const book = window.__kelmorNeedsYou;
  if (!book) return true;
  const fields = [...book.filled, ...book.fields.values(), ...book.required.values()].map((e) => e.frame || e);
  return !fields.length || fields.some((el) => el.isConnected);
})()
