(() => {
  // The runs of filling scripts in this document by token, so that the host can ask whether one
  // has ended when it cannot wait for its promise. Lives in the program's isolated world only.
  const runs = window.__kelmorFillRuns || (window.__kelmorFillRuns = {});
  const token = {{token}};
  runs[token] = { state: "running" };
  const run = __FILL_SCRIPT__;
  run.then(
    (value) => {
      runs[token] = { state: "done", value };
    },
    (error) => {
      runs[token] = { state: "done", error: String((error && error.message) || error) };
    },
  );
  return run;
})()
