        const out = [];

        const isField = (el) => {
          if (!el) return false;
          const tag = (el.tagName || "").toLowerCase();
          const role = (el.getAttribute("role") || "").toLowerCase();
          return ["input", "textarea", "select"].includes(tag) || role === "combobox" || role === "textbox";
        };

        const isVisibleEditable = (el) => {
          if (!isField(el) || el.disabled || el.readOnly || el.getAttribute("aria-disabled") === "true") return false;
          return !unreachableWhy(el);
        };

        // The first element of each selector only: a hidden or locked one is passed over.
        const findTarget = (row) => {
          for (const sel of row.selectors) {
            const el = document.querySelector(sel);
            if (isVisibleEditable(el)) return el;
          }
          return null;
        };

        // Each row's outcome by key, for the lists that depend on it.
        const outcome = {};
        for (const row of siteRows()) {
          const k = row.key;
          const value = row.value;
          if (!value) continue;
          if (row.dependsOn) {
            // A list the page brings once its parent is chosen (a district after its province);
            // none when the parent is not on this page.
            const parent = outcome[row.dependsOn];
            if (!parent) continue;
            const result = await fillDependent(parent.ok, () => findTarget(row), (el) => fillValue(el, k, value));
            const filled = { key: k, ok: result.ok === true, note: result.note };
            out.push(filled);
            noteField(filled, result.el, result.check);
            outcome[k] = filled;
            continue;
          }
          const target = findTarget(row);
          if (!target) {
            if (row.required) {
              const missing = { key: k, ok: false, note: "not_found" };
              out.push(missing);
              noteField(missing, null, null);
            }
            continue;
          }
          const before = shownOverlays();
          const result = await fillValue(target, k, value);
          await closeOverlaysSince(before, target);
          const filled = { key: k, ok: result.ok === true, note: result.note };
          out.push(filled);
          noteField(filled, target, result.check);
          outcome[k] = filled;
        }

        window.scrollTo(0, 0);
        return await finishRun(out);
      })();
