(() => {
  // How the filling run with this token stands: "running", "done" (with its value or error; the
  // note is then forgotten) or "gone" when this document never had it (the page was left).
  const runs = window.__kelmorFillRuns;
  const run = runs && runs[{{token}}];
  if (!run) return { state: "gone" };
  if (run.state !== "done") return { state: "running" };
  delete runs[{{token}}];
  return run;
})()
