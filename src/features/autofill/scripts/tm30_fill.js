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

        for (const row of siteRows()) {
          const k = row.key;
          const value = row.value;
          if (!value) continue;
          // The first element of each selector only: a hidden or locked one is passed over.
          let target = null;
          for (const sel of row.selectors) {
            const el = document.querySelector(sel);
            if (isVisibleEditable(el)) {
              target = el;
              break;
            }
          }
          if (!target) {
            if (row.required) {
              const missing = { key: k, ok: false, note: "not_found" };
              out.push(missing);
              noteField(missing, null, null);
            }
            continue;
          }
          const result = await fillValue(target, k, value);
          const filled = { key: k, ok: result.ok === true, note: result.note };
          out.push(filled);
          noteField(filled, target, result.check);
        }

        window.scrollTo(0, 0);
        return await finishRun(out);
      })();
