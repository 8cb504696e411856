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

        for (const [k, value] of Object.entries(input.values || {})) {
          if (!value) continue;
          // The first element of each selector only: a hidden or locked one is passed over.
          let target = null;
          for (const sel of (input.selectors || {})[k] || []) {
            const el = document.querySelector(sel);
            if (isVisibleEditable(el)) {
              target = el;
              break;
            }
          }
          // A field the page does not offer (or keeps locked) is not one of ours to report.
          if (!target) continue;
          const result = await fillValue(target, k, value);
          const row = { key: k, ok: result.ok === true, note: result.note };
          out.push(row);
          noteField(row, target, result.check);
        }

        window.scrollTo(0, 0);
        return await finishRun(out);
      })();
