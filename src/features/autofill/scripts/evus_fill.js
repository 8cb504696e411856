        const out = [];

        for (const row of siteRows()) {
          const k = row.key;
          let field = null;
          for (const sel of row.selectors) {
            const el = document.querySelector(sel);
            if (el && !unreachableWhy(el)) {
              field = el;
              break;
            }
          }
          if (!field) {
            if (row.required) {
              const missing = { key: k, ok: false, note: "not_found" };
              out.push(missing);
              noteField(missing, null, null);
            }
            continue;
          }
          // Lists take the option that is the value exactly ("7", not "17"), text fields are typed.
          const result = await fillValue(field, k, row.value);
          const filled = { key: k, ok: result.ok === true, note: result.note };
          out.push(filled);
          noteField(filled, field, result.check);
        }

        return await finishRun(out);
      })();
