        const out = [];
        let debugCounter = 0;
        const used = new Set();

        const dbg = (message) => {
          if (input.debug !== true) return;
          debugCounter += 1;
          out.push({ key: "_debug:" + debugCounter, ok: true, note: String(message) });
        };

        // A field this run may fill: one a person can see, not a button or box, and one the user
        // could type into (no disabled or read-only fields: what the page fixed stays).
        const isUsableField = (el) => {
          if (hiddenWhy(el)) return false;
          if (el.disabled || el.readOnly || el.getAttribute("aria-disabled") === "true") return false;
          if (el.tagName && el.tagName.toLowerCase() === "input") {
            const type = norm(el.getAttribute("type") || "text");
            if (["radio", "checkbox", "hidden", "button", "submit"].includes(type)) return false;
          }
          return true;
        };

        const inputSel = 'input,textarea,select,[role="combobox"],[role="textbox"]';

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
          // A label that names its control says which field it is; where the fields stand says
          // less (a field just above the label is as near as the one below it).
          for (const label of labels) {
            if (label.control && fields.includes(label.control) && norm(label.textContent) === wanted)
              return label.control;
          }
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
          countryCode: ["countrycode", "country code", "phonecode", "dialcode", "callingcode"],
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
          return k === "countryCode" ? null : findByLabel(k);
        };

        const unused = (el) => (el && !used.has(el) ? el : null);

        // The usable field that a label with exactly one of these texts names: through "for", by
        // wrapping it, or as the one field of the label's form field.
        const labelledField = (texts) => {
          const wanted = texts.map(norm);
          for (const label of document.querySelectorAll("label, mat-label, .mat-mdc-floating-label")) {
            if (!isVisible(label) || !wanted.includes(norm(ownText(label)).replace(/[\s*:]+$/, ""))) continue;
            const container = label.closest("mat-form-field, .mat-mdc-form-field, [sit-validate-input]");
            const field =
              label.control ||
              (container && container.querySelectorAll(inputSel).length === 1 ? container.querySelector(inputSel) : null);
            if (field && isUsableField(field)) return field;
          }
          return null;
        };

        const resolveFieldForKey = (k) => {
          const containerName = attrMap[k];
          if (containerName) {
            const container = document.querySelector('div[sit-validate-input="' + containerName + '"]');
            const field = container ? container.querySelector('input, select, [role="combobox"]') : null;
            if (field && isUsableField(field) && !used.has(field)) {
              dbg("tdac:found_field_by_attr:" + containerName + " for:" + k);
              return field;
            }
          }
          let byRule = null;
          // The form's "Enter - if none." hint belongs to the middle name, so the family name is
          // found by its label only.
          if (k === "familyName") {
            byRule = unused(findFieldNearLabelText("Family Name"));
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
          } else if (k === "countryCode") {
            // Only the field its label names: the nearest one is as likely the number itself.
            byRule = unused(labelledField(["Country Code", "Phone Code"]));
          }
          if (byRule) return byRule;
          return findField(k);
        };

        // Nationality, country of residence and province: lists that filter as one types, or
        // any other kind of list, the choice from the field's own list only; a plain text field
        // is typed into.
        const fillComboLike = async (field, value, mode) => {
          dbg("tdac:fillComboLike:" + mode);
          const result = await fillValue(field, mode, value);
          if (!result.ok) dbg("tdac:" + mode + ":no_option:" + result.note);
          return result;
        };

        const fillGender = async (value) => {
          const want = wantFor("gender", value);
          const sought = norm(want.texts && want.texts[0]);
          dbg("tdac:gender:looking_for:" + (sought === "female" || sought === "male" ? sought : "unspecified"));
          // The radios of the gender question only: its validation container, else a radio group
          // named after gender or sex (another question's "U" or "M" must never be clicked).
          const radioSel = 'input[type="radio"], mat-radio-button, .mat-mdc-radio-button';
          const groupSel = '[role="radiogroup"], mat-radio-group, fieldset';
          const isGenderGroup = (el) =>
            /\b(gender|sex)\b/i.test([el.getAttribute("name"), el.id, fieldLabel(el)].join(" "));
          const container =
            document.querySelector('[sit-validate-input="gender"]') ||
            Array.from(document.querySelectorAll(groupSel)).find(isGenderGroup);
          const group = container
            ? container.matches(groupSel)
              ? container
              : container.querySelector(groupSel) || container
            : null;
          const hostSel = "mat-radio-button, .mat-radio-button, .mat-mdc-radio-button, label, div";
          const radios = Array.from(
            container
              ? container.querySelectorAll(radioSel)
              : Array.from(document.querySelectorAll('input[type="radio"]')).filter((r) =>
                  /gender|sex/i.test(r.getAttribute("name") || ""),
                ),
          ).filter(isVisible);
          // A radio button as an option: its host's text, and its value as its code.
          const nativeOf = (radio) =>
            radio.tagName.toLowerCase() === "input" ? radio : radio.querySelector('input[type="radio"]');
          const seen = new Set();
          const options = [];
          for (const radio of radios) {
            const host = radio.closest(hostSel) || radio.parentElement;
            const nativeRadio = nativeOf(radio);
            if (seen.has(nativeRadio || radio)) continue;
            seen.add(nativeRadio || radio);
            const info = optionInfo(radio, host ? host.textContent : "", [
              nativeRadio && nativeRadio.getAttribute("value"),
            ]);
            options.push(info);
          }
          const pick = pickOption(options, want);
          const row = { key: "gender", ok: false, note: "radio_not_found" };
          const hidden = pick.option && unreachableWhy(pick.option.el.closest(hostSel) || pick.option.el, false);
          if (hidden) dbg("tdac:gender:hidden — " + hidden);
          if (!pick.option || hidden) {
            out.push(row);
            noteField(row, group && isShown(group) ? group : null, null);
            dbg("tdac:gender:radio_not_found");
            return;
          }
          const target = pick.option.el;
          const nativeRadio = nativeOf(target);
          const clickable = target.closest(hostSel) || target;
          dbg("tdac:gender:found_clicking:" + target.tagName + " id=" + target.id);
          click(clickable);
          if (nativeRadio && !nativeRadio.checked) {
            nativeRadio.checked = true;
            fire(nativeRadio, "input");
            fire(nativeRadio, "change");
          }
          await settle();
          const check = () => (nativeRadio ? nativeRadio.checked : target.getAttribute("aria-checked") === "true");
          row.ok = check();
          row.note = "filled";
          out.push(row);
          noteField(row, group || clickable, check);
          dbg("tdac:filled:gender ok=" + (row.ok ? "true" : "false"));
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
          "countryCode",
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
            // A field found that a person cannot reach (covered, in a hidden frame) is passed over
            // for the next one that fits.
            let field = resolveFieldForKey(k);
            for (let tries = 1; field; tries++) {
              const hidden = unreachableWhy(field);
              if (!hidden) break;
              dbg("tdac:hidden_field: " + k + " — " + hidden);
              used.add(field);
              field = tries < 5 ? resolveFieldForKey(k) : null;
            }
            if (!field) {
              const row = { key: k, ok: false, note: "not_found" };
              out.push(row);
              noteField(row, null, null);
              dbg("tdac:field_not_found: " + k);
              continue;
            }
            dbg("tdac:found_field_for: " + k);
            used.add(field);
            const result =
              k === "nationality" || k === "residenceCountry" || k === "province"
                ? await fillComboLike(field, value, k)
                : await fillValue(field, k, value);
            const row = { key: k, ok: result.ok === true, note: result.note };
            out.push(row);
            noteField(row, field, result.check);
            dbg("tdac:filled: " + k + " ok=" + (row.ok ? "true" : "false"));
          }
          dbg("tdac:waited_ms:" + Math.round(waitedMs));
          dbg("tdac:fill_sequence_complete");
        };

        await doFill();
        window.scrollTo(0, 0);
        return await finishRun(out);
      })();
