        const out = [];
        let debugCounter = 0;
        const used = new Set();

        const dbg = (message) => {
          if (input.debug !== true) return;
          debugCounter += 1;
          out.push({ key: "_debug:" + debugCounter, ok: true, note: String(message) });
        };

        const isVisible = (el) => {
          if (!el) return false;
          const style = window.getComputedStyle(el);
          if (!style) return false;
          return style.display !== "none" && style.visibility !== "hidden";
        };

        const isUsableField = (el) => {
          if (!isVisible(el)) return false;
          if (el.tagName && el.tagName.toLowerCase() === "input") {
            const type = norm(el.getAttribute("type") || "text");
            if (["radio", "checkbox", "hidden", "button", "submit"].includes(type)) return false;
          }
          return true;
        };

        const inputSel = 'input,textarea,select,[role="combobox"],[role="textbox"]';

        const click = (el) => {
          if (!el) return;
          try {
            el.scrollIntoView({ block: "nearest" });
          } catch (e) {}
          for (const type of ["pointerdown", "mousedown", "mouseup", "click"]) {
            try {
              el.dispatchEvent(new MouseEvent(type, { bubbles: true, cancelable: true, view: window }));
            } catch (e) {}
          }
          try {
            el.click();
          } catch (e) {}
        };

        const fire = (el, type) => el.dispatchEvent(new Event(type, { bubbles: true }));
        const key = (el, type, ch) => el.dispatchEvent(new KeyboardEvent(type, { key: ch, bubbles: true }));

        const typeByKeys = async (el, text, emitChange = true) => {
          el.focus();
          setNativeValue(el, "");
          fire(el, "input");
          await pause(60, 140);
          for (const ch of String(text)) {
            key(el, "keydown", ch);
            key(el, "keypress", ch);
            setNativeValue(el, el.value + ch);
            fire(el, "input");
            key(el, "keyup", ch);
            await pause(40, 100);
          }
          if (emitChange) {
            fire(el, "change");
            fire(el, "blur");
          }
          return true;
        };

        const centre = (el) => {
          const r = el.getBoundingClientRect();
          return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
        };

        const usableFields = () => Array.from(document.querySelectorAll(inputSel)).filter(isUsableField);

        const findFieldNearLabelText = (text, exact = false) => {
          const wanted = norm(text);
          if (!wanted) return null;
          const labels = Array.from(
            document.querySelectorAll("label,span,div,mat-label,.mat-mdc-floating-label,p,b"),
          ).filter(isVisible);
          const fields = usableFields();
          let best = null;
          let bestScore = Infinity;
          for (const label of labels) {
            const t = norm(label.textContent);
            if (!t || t.length > 120) continue;
            if (exact ? t !== wanted : !t.includes(wanted)) continue;
            const lc = centre(label);
            for (const field of fields) {
              const fc = centre(field);
              const dx = fc.x - lc.x;
              const dy = Math.abs(fc.y - lc.y);
              // Fields well left of the label, or far above or below it, rank behind the others.
              const penalty = dx < -20 || dy > 80 ? 500 : 0;
              const score = Math.abs(dx) + 1.5 * dy + penalty;
              if (score < bestScore) {
                bestScore = score;
                best = field;
              }
            }
          }
          return best;
        };

        const findByLabel = (k) => {
          const hints = ((input.labels || {})[k] || []).map(norm).filter((h) => h);
          if (!hints.length) return null;
          const labels = Array.from(document.querySelectorAll("label,span,div")).filter(isVisible);
          const fields = usableFields().filter((f) => !used.has(f));
          if (!fields.length) return null;
          let best = null;
          let bestScore = Infinity;
          for (const label of labels) {
            const t = norm(label.textContent);
            if (!t || t.length > 120 || !hints.some((h) => t.includes(h))) continue;
            const lc = centre(label);
            let candidate = null;
            let candidateScore = Infinity;
            for (const field of fields) {
              const fc = centre(field);
              const dx = Math.abs(fc.x - lc.x);
              const dy = Math.abs(fc.y - lc.y);
              if (dy >= 260) continue;
              const score = dx + 1.8 * dy;
              if (score < candidateScore) {
                candidateScore = score;
                candidate = field;
              }
            }
            if (candidate && candidateScore < bestScore) {
              bestScore = candidateScore;
              best = candidate;
            }
          }
          return best;
        };

        const findByAttrTokens = (tokens) => {
          const words = (tokens || []).map(norm).filter((w) => w);
          if (!words.length) return null;
          for (const field of usableFields()) {
            if (used.has(field)) continue;
            const bag = norm(
              ["name", "id", "placeholder", "aria-label"].map((a) => field.getAttribute(a) || "").join(" "),
            );
            if (words.some((w) => bag.includes(w))) return field;
          }
          return null;
        };

        const tokenMap = {
          familyName: ["family", "surname", "last"],
          firstName: ["first", "given"],
          middleName: ["middle"],
          passportNo: ["passport"],
          nationality: ["national"],
          residenceCountry: ["residence", "country"],
          phoneNo: ["phone", "mobile", "tel"],
        };

        const attrMap = {
          familyName: "familyName",
          firstName: "firstName",
          middleName: "middleName",
          passportNo: "passportNo",
          nationality: "nationalityDesc",
          residenceCountry: "countryResDesc",
        };

        const findField = (k) => {
          for (const sel of (input.selectors || {})[k] || []) {
            let matches;
            try {
              matches = Array.from(document.querySelectorAll(sel));
            } catch (e) {
              continue;
            }
            const hit = matches.find((el) => isUsableField(el) && !used.has(el));
            if (hit) return hit;
          }
          const byTokens = findByAttrTokens(tokenMap[k] || []);
          if (byTokens) return byTokens;
          return findByLabel(k);
        };

        const unused = (el) => (el && !used.has(el) ? el : null);

        const resolveFieldForKey = (k) => {
          const containerName = attrMap[k];
          if (containerName) {
            const container = document.querySelector('div[sit-validate-input="' + containerName + '"]');
            const field = container ? container.querySelector('input, select, [role="combobox"]') : null;
            if (field && isUsableField(field)) {
              dbg("tdac:found_field_by_attr:" + containerName + " for:" + k);
              return field;
            }
          }
          let byRule = null;
          if (k === "familyName") {
            byRule =
              Array.from(document.querySelectorAll("input")).find(
                (el) => isUsableField(el) && !used.has(el) && norm(el.getAttribute("placeholder")).includes("if none"),
              ) || unused(findFieldNearLabelText("Family Name"));
          } else if (k === "middleName") {
            byRule = unused(findFieldNearLabelText("Middle Name") || findFieldNearLabelText("Other Name"));
          } else if (k === "firstName") {
            const middle = findFieldNearLabelText("Middle Name") || findFieldNearLabelText("Other Name");
            const candidate =
              findFieldNearLabelText("First Name", true) ||
              findFieldNearLabelText("Given Name", true) ||
              findFieldNearLabelText("First Name") ||
              findFieldNearLabelText("Given Name");
            byRule = candidate !== middle ? unused(candidate) : null;
          } else if (k === "passportNo") {
            const middle = findFieldNearLabelText("Middle Name");
            const candidate = findFieldNearLabelText("Passport No");
            byRule = candidate !== middle ? unused(candidate) : null;
          } else if (k === "residenceCountry") {
            byRule = unused(findFieldNearLabelText("Country/Territory of Residence"));
          }
          if (byRule) return byRule;
          return findField(k);
        };

        const selectFromOptions = async (texts) => {
          const wanted = texts.map(norm).filter((t) => t);
          const options = Array.from(
            document.querySelectorAll('[role="option"], li, .v-list-item, .mat-option, .mat-mdc-option'),
          );
          if (!options.length) return false;
          let choice = null;
          for (const w of wanted) {
            choice = options.find((o) => norm(o.textContent).includes(w));
            if (choice) break;
          }
          click(choice || options[0]);
          await pause(250, 450);
          return true;
        };

        const pickChnOption = async () => {
          const options = Array.from(
            document.querySelectorAll('[role="option"], li, .mat-option, .mat-mdc-option, .v-list-item'),
          ).filter((o) => isVisible(o) && norm(o.textContent));
          const china = options.find((o) => {
            const t = norm(o.textContent);
            return (
              t === "chn" ||
              t.startsWith("chn ") ||
              t.includes("chn : chinese") ||
              t.includes("chn: chinese") ||
              t.includes("china") ||
              t.includes("chinese")
            );
          });
          if (!china) return false;
          click(china);
          await pause(250, 450);
          return true;
        };

        const fillComboLike = async (field, value, mode) => {
          dbg("tdac:fillComboLike:" + mode);
          click(field);
          await pause(250, 450);
          const query = String(value);
          await typeByKeys(field, query, true);
          if (mode === "nationality" || mode === "residenceCountry") {
            const noted = norm("value" in field ? field.value : "");
            // The list opens a while after typing; give it up to about seven seconds.
            const waits = [0, 400, 800, 1200, 1800, 2500];
            for (const wait of waits) {
              if (wait > 0) await sleep(wait);
              const current = norm("value" in field ? field.value : "");
              if (await pickChnOption()) return true;
              if (!current || current.length < 3) await typeByKeys(field, query, false);
            }
            dbg("tdac:" + mode + ":typed=" + norm(query) + ":final=" + noted + ":pick=false");
            return noted.includes("chn");
          }
          await pause(250, 450);
          const v = norm(value);
          const wanted = [norm(query), v];
          if (v.includes("chinese") || v === "chn") wanted.push("chn", "china", "chinese");
          return selectFromOptions(wanted);
        };

        const fillGender = async (value) => {
          const v = norm(value);
          const female = v.includes("female") || v === "f";
          dbg("tdac:gender:looking_for:" + (female ? "female" : "male"));
          const root = document.querySelector('[sit-validate-input="gender"]') || document;
          const hostSel = "mat-radio-button, .mat-radio-button, .mat-mdc-radio-button, label, div";
          const radios = Array.from(
            root.querySelectorAll('input[type="radio"], mat-radio-button, .mat-mdc-radio-button'),
          ).filter(isVisible);
          const qualifies = (radio) => {
            const host = radio.closest(hostSel) || radio.parentElement;
            const text = norm(host ? host.textContent : "");
            if (female && text.includes("female")) return true;
            if (!female && text.includes("male") && !text.includes("female")) return true;
            const val = norm(radio.getAttribute("value"));
            const id = norm(radio.getAttribute("id"));
            if (female && (val.includes("female") || id.includes("female"))) return true;
            return !female && (val.includes("male") || id.includes("male")) && !val.includes("female") && !id.includes("female");
          };
          const target = radios.find(qualifies);
          if (!target) {
            out.push({ key: "gender", ok: false, note: "radio_not_found" });
            dbg("tdac:gender:radio_not_found");
            return;
          }
          const isRadioInput = target.tagName.toLowerCase() === "input" && norm(target.getAttribute("type")) === "radio";
          const nativeRadio = isRadioInput ? target : target.querySelector('input[type="radio"]');
          const clickable = target.closest(hostSel) || target;
          dbg("tdac:gender:found_clicking:" + target.tagName + " id=" + target.id);
          click(clickable);
          if (nativeRadio) {
            nativeRadio.checked = true;
            fire(nativeRadio, "input");
            fire(nativeRadio, "change");
            if (nativeRadio !== clickable) click(nativeRadio);
          }
          await pause(150, 300);
          out.push({ key: "gender", ok: true, note: "filled" });
          dbg("tdac:filled:gender ok=true");
        };

        const orderedKeys = [
          "residenceCountry",
          "familyName",
          "firstName",
          "middleName",
          "passportNo",
          "birthYear",
          "birthMonth",
          "birthDay",
          "gender",
          "phoneNo",
          "nationality",
          "province",
        ];

        const doFill = async () => {
          dbg({{startMessage}});
          dbg("tdac:starting_fill_sequence");
          for (const k of orderedKeys) {
            const value = (input.values || {})[k] ?? "";
            if (value === "") continue;
            if (k === "gender") {
              await fillGender(value);
              continue;
            }
            const field = resolveFieldForKey(k);
            if (!field) {
              out.push({ key: k, ok: false, note: "not_found" });
              dbg("tdac:field_not_found: " + k);
              continue;
            }
            dbg("tdac:found_field_for: " + k);
            let ok;
            if (k === "nationality" || k === "residenceCountry" || k === "province") {
              ok = await fillComboLike(field, value, k);
            } else if (field.tagName.toLowerCase() === "select") {
              const v = norm(value);
              const option = Array.from(field.options).find((o) => norm(o.textContent).includes(v) || norm(o.value) === v);
              if (option) field.value = option.value;
              fire(field, "change");
              ok = true;
            } else {
              ok = await typeByKeys(field, value, true);
            }
            out.push({ key: k, ok: ok === true, note: "filled" });
            used.add(field);
            dbg("tdac:filled: " + k + " ok=" + (ok === true ? "true" : "false"));
            await pause(200, 450);
          }
          dbg("tdac:fill_sequence_complete");
        };

        await doFill();
        window.scrollTo(0, 0);
        return out;
      })();
