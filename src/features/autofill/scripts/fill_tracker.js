(() => {
  // The runs of filling scripts in this document by token, so that the host can ask whether one
  // has ended when it cannot wait for its promise, and stop one: it sets the run's "stop", which
  // the script checks at every pause, and reads what was filled until then through "snapshot".
  // Lives in the program's isolated world only.
  const runs = window.__kelmorFillRuns || (window.__kelmorFillRuns = {});
  const token = {{token}};
  const fillRun = (runs[token] = { state: "running", stop: null, snapshot: null });
  const run = __FILL_SCRIPT__;
  run.then(
    (value) => {
      // A stopped run's host has its answer already: nothing is left to ask for.
      if (fillRun.stop) delete runs[token];
      else runs[token] = { state: "done", value };
    },
    (error) => {
      if (fillRun.stop) delete runs[token];
      else runs[token] = { state: "done", error: String((error && error.message) || error) };
    },
  );
  return run;
})()
