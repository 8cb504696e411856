        const out = [];

        const isVisible = (el) => {
          if (!el) return false;
          const style = window.getComputedStyle(el);
          return !!style && style.display !== "none" && style.visibility !== "hidden";
        };

        const fire = (el, type) => el.dispatchEvent(new Event(type, { bubbles: true }));

        const typeByKeys = async (el, text) => {
          el.focus();
          setNativeValue(el, "");
          fire(el, "input");
          for (const ch of String(text)) {
            setNativeValue(el, el.value + ch);
            fire(el, "input");
            await pause(40, 100);
          }
          fire(el, "change");
          fire(el, "blur");
          return true;
        };

        for (const [k, value] of Object.entries(input.values || {})) {
          let field = null;
          for (const sel of (input.selectors || {})[k] || []) {
            const el = document.querySelector(sel);
            if (isVisible(el)) {
              field = el;
              break;
            }
          }
          if (!field) {
            out.push({ key: k, ok: false, note: "not_found" });
            continue;
          }
          let ok;
          if (field.tagName.toLowerCase() === "select") {
            // The first option in list order wins, so "7" is found before "17" and "27".
            const v = norm(value);
            const option = Array.from(field.options).find((o) => norm(o.textContent).includes(v) || norm(o.value) === v);
            if (option) {
              field.value = option.value;
              fire(field, "change");
            }
            ok = !!option;
          } else {
            ok = await typeByKeys(field, value);
          }
          out.push({ key: k, ok: ok === true, note: "filled" });
          await pause(200, 450);
        }

        return out;
      })();
