        const out = [];

        for (const [k, value] of Object.entries(input.values || {})) {
          let field = null;
          for (const sel of (input.selectors || {})[k] || []) {
            const el = document.querySelector(sel);
            if (el && !unreachableWhy(el)) {
              field = el;
              break;
            }
          }
          if (!field) {
            const row = { key: k, ok: false, note: "not_found" };
            out.push(row);
            noteField(row, null, null);
            continue;
          }
          // Lists take the option that is the value exactly ("7", not "17"), text fields are typed.
          const result = await fillValue(field, k, value);
          const row = { key: k, ok: result.ok === true, note: result.note };
          out.push(row);
          noteField(row, field, result.check);
        }

        return await finishRun(out);
      })();
