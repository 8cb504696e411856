// The body of an asynchronous function: takes the person to a field that the last run in this
// document left for them, through the note that run keeps in this world. Answers "focused",
// "shown" or "gone".
const book = window.__kelmorNeedsYou;
return book ? await book.goTo({{field}}) : "gone";
