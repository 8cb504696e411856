(() => {
  // Stops the run with this token at its next pause and answers the fields it filled until now
  // ("stopped"); a run that has ended already answers as the poll does, and "gone" when this
  // document never had it.
  const runs = window.__kelmorFillRuns;
  const run = runs && runs[{{token}}];
  if (!run) return { state: "gone" };
  if (run.state === "done") {
    delete runs[{{token}}];
    return run;
  }
  run.stop = {{reason}};
  let value = null;
  try {
    value = run.snapshot ? run.snapshot() : null;
  } catch (e) {}
  return { state: "stopped", value };
})()
