        const out = [];

        const isField = (el) => {
          if (!el) return false;
          const tag = (el.tagName || "").toLowerCase();
          const role = (el.getAttribute("role") || "").toLowerCase();
          return ["input", "textarea", "select"].includes(tag) || role === "combobox" || role === "textbox";
        };

        const isVisibleEditable = (el) => {
          if (!isField(el) || el.disabled || el.readOnly) return false;
          const style = window.getComputedStyle(el);
          return !!style && style.display !== "none" && style.visibility !== "hidden";
        };

        const fire = (el, type) => el.dispatchEvent(new Event(type, { bubbles: true }));

        const dispatchAll = (el) => {
          fire(el, "input");
          fire(el, "change");
          fire(el, "blur");
        };

        // A drop-down list gets the option that names the value (an exact text or value first, so
        // "male" does not land on "Female"); typing into it would only clear its selection.
        const chooseOption = (el, value) => {
          const v = norm(value);
          const options = Array.from(el.options);
          const option =
            options.find((o) => norm(o.textContent) === v || norm(o.value) === v) ||
            options.find((o) => v && norm(o.textContent).includes(v));
          if (!option) return false;
          el.value = option.value;
          dispatchAll(el);
          return true;
        };

        const setValue = async (el, value) => {
          const text = value === undefined || value === null ? "" : String(value);
          el.focus();
          if (el instanceof HTMLSelectElement) return chooseOption(el, text);
          setNativeValue(el, "");
          fire(el, "input");
          await pause(60, 140);
          for (const ch of text) {
            setNativeValue(el, el.value + ch);
            fire(el, "input");
            await pause(30, 90);
          }
          dispatchAll(el);
          return true;
        };

        for (const [k, value] of Object.entries(input.values || {})) {
          if (!value) continue;
          let target = null;
          for (const sel of (input.selectors || {})[k] || []) {
            const el = document.querySelector(sel);
            if (isVisibleEditable(el)) {
              target = el;
              break;
            }
          }
          if (!target) continue;
          const ok = await setValue(target, value);
          out.push({ key: k, ok: ok === true, note: "filled" });
          await pause(150, 350);
        }

        window.scrollTo(0, 0);
        return out;
      })();
