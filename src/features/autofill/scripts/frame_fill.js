// The passport fill's side in a frame of another origin, run in every subframe's isolated world
// from the document's creation. It answers only the run of the top frame: a message from the
// parent, itself the top window, carrying this session's key and a port. The message stops here,
// so the frame's own scripts never see it; all else goes over the port, which no page script
// holds: "survey" answers the passport concepts the frame's fields name (no values travel),
// "fill" runs the fill with the values the top frame's run sends once it has chosen this frame,
// "goTo" takes the person to a field that fill left for them.
(() => {
  if (window === window.top) return;
  const sessionKey = {{key}};
  // The run record the shared routines' pauses check (as the top frame's tracker's): the top
  // frame's run sends "stop" when it is cancelled, times out or is interrupted, and this frame's
  // fill ends at its next pause.
  let fillRun = { stop: null };
  const runFill = (input) =>
    (async () => {
__FILL_BODY__
  let busy = false;
  window.addEventListener(
    "message",
    (ev) => {
      const data = ev.data;
      if (!data || typeof data !== "object" || data.kelmorFrameFill !== sessionKey) return;
      ev.stopImmediatePropagation();
      const port = ev.ports && ev.ports[0];
      if (ev.source !== window.parent || window.parent !== window.top || !port) return;
      port.onmessage = async (m) => {
        const msg = m.data && typeof m.data === "object" ? m.data : {};
        if (msg.kind === "stop") {
          fillRun.stop = String(msg.reason || "stopped");
          return;
        }
        // The summary bar's way to a field this frame's fill left for the person.
        if (msg.kind === "goTo") {
          const book = window.__kelmorNeedsYou;
          port.postMessage({ kind: msg.kind, answer: book ? await book.goTo(msg.input) : "gone" });
          return;
        }
        if ((msg.kind !== "survey" && msg.kind !== "fill") || busy) return;
        busy = true;
        fillRun = { stop: null };
        try {
          const input = Object.assign({}, msg.input, { surveyOnly: msg.kind === "survey" });
          port.postMessage({ kind: msg.kind, answer: await runFill(input) });
        } catch (e) {
          port.postMessage({ kind: msg.kind, error: String(e && e.message ? e.message : e) });
        } finally {
          busy = false;
        }
      };
      port.postMessage({ kind: "ready", host: location.host });
    },
    true,
  );
})();
