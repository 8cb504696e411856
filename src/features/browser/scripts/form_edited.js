// Whether the traveller has typed into or chosen in a form on this page (or a same-origin frame of
// it): a field whose value is no longer the one the page gave it. Read before leaving the page
// for another site, so that a half-filled form is not thrown away unasked.
const edited = (doc) => {
  for (const el of doc.querySelectorAll("input, textarea, select")) {
    const type = (el.type || "").toLowerCase();
    if (["hidden", "submit", "button", "reset", "image", "file", "password"].includes(type)) continue;
    if (el.tagName === "SELECT") {
      if (Array.from(el.options).some((o) => o.selected !== o.defaultSelected)) return true;
    } else if (type === "checkbox" || type === "radio") {
      if (el.checked !== el.defaultChecked) return true;
    } else if ((el.value || "") !== (el.defaultValue || "")) {
      return true;
    }
  }
  for (const frame of doc.querySelectorAll("iframe, frame")) {
    try {
      if (frame.contentDocument && edited(frame.contentDocument)) return true;
    } catch (e) {
      // A frame of another origin keeps its own counsel.
    }
  }
  return false;
};
return edited(document);
