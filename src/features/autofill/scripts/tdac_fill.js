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

        // Where a row's field is looked for: the page, or on a page that takes several travellers
        // the card of the one being filled (each card repeats the same fields and labels).
        let root = document;

        const centre = (el) => {
          const r = el.getBoundingClientRect();
          return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
        };

        const usableFields = () => Array.from(root.querySelectorAll(inputSel)).filter(isUsableField);

        const findFieldNearLabelText = (text, exact = false) => {
          const wanted = norm(text);
          if (!wanted) return null;
          const labels = Array.from(
            root.querySelectorAll("label,span,div,mat-label,.mat-mdc-floating-label,p,b"),
          ).filter(isVisible);
          const fields = usableFields();
          const fits = (label) => {
            const t = norm(label.textContent);
            return !!t && t.length <= 120 && (exact ? t === wanted : t.includes(wanted));
          };
          // A label that names its control says which field it is; where the fields stand says
          // less (a field just above the label is as near as the one below it).
          for (const label of labels) {
            if (label.control && fields.includes(label.control) && norm(label.textContent) === wanted)
              return label.control;
          }
          let best = null;
          let bestScore = Infinity;
          for (const label of labels) {
            if (!fits(label)) continue;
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

        const findByLabel = (row) => {
          const hints = row.labels.map(norm).filter((h) => h);
          if (!hints.length) return null;
          const labels = Array.from(root.querySelectorAll("label,span,div")).filter(isVisible);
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

        const findField = (row) => {
          for (const sel of row.selectors) {
            let matches;
            try {
              matches = Array.from(root.querySelectorAll(sel));
            } catch (e) {
              continue;
            }
            const hit = matches.find((el) => isUsableField(el) && !used.has(el));
            if (hit) return hit;
          }
          const byTokens = findByAttrTokens(row.words);
          if (byTokens) return byTokens;
          return findByLabel(row);
        };

        const unused = (el) => (el && !used.has(el) ? el : null);

        // The usable field that a label with exactly one of these texts names: through "for", by
        // wrapping it, or as the one field of the label's form field.
        const labelledField = (texts) => {
          const wanted = texts.map(norm);
          for (const label of root.querySelectorAll("label, mat-label, .mat-mdc-floating-label")) {
            if (!isVisible(label) || !wanted.includes(norm(ownText(label)).replace(/[\s*:]+$/, ""))) continue;
            const container = label.closest("mat-form-field, .mat-mdc-form-field, [sit-validate-input]");
            const field =
              label.control ||
              (container && container.querySelectorAll(inputSel).length === 1 ? container.querySelector(inputSel) : null);
            if (field && isUsableField(field)) return field;
          }
          return null;
        };

        // The field nearest to the first of these label texts that names one.
        const nearestTo = (texts, exact) => {
          for (const text of texts) {
            const field = findFieldNearLabelText(text, exact);
            if (field) return field;
          }
          return null;
        };

        const resolveField = (row) => {
          if (row.container) {
            const container = root.querySelector('div[sit-validate-input="' + row.container + '"]');
            const field = container ? container.querySelector('input, select, [role="combobox"]') : null;
            if (field && isUsableField(field) && !used.has(field)) {
              dbg("tdac:found_field_by_attr:" + row.container + " for:" + row.key);
              return field;
            }
          }
          let byRule = null;
          if (row.ownLabels.length) {
            byRule = unused(labelledField(row.ownLabels));
          } else if (row.exactNearLabels.length || row.nearLabels.length) {
            const candidate = nearestTo(row.exactNearLabels, true) || nearestTo(row.nearLabels, false);
            const avoid = row.notNearLabels.length ? nearestTo(row.notNearLabels, false) : null;
            byRule = candidate !== avoid ? unused(candidate) : null;
          }
          if (byRule) return byRule;
          return findField(row);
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

        // A question answered by radio buttons (gender, mode of travel): its validation container,
        // else a radio group named by the row's words; only its own radios are ever clicked.
        const fillRadios = async (row) => {
          const k = row.key;
          const want = wantFor(k, row.value);
          dbg("tdac:" + k + ":looking_for:" + (row.logAs || norm(row.value)));
          const escape = (w) => w.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
          const words = row.words.map(escape).join("|");
          const named = words ? new RegExp("\\b(" + words + ")\\b", "i") : null;
          const loosely = words ? new RegExp(words, "i") : null;
          const radioSel = 'input[type="radio"], mat-radio-button, .mat-mdc-radio-button';
          const groupSel = '[role="radiogroup"], mat-radio-group, fieldset';
          const isOwnGroup = (el) =>
            !!named && named.test([el.getAttribute("name"), el.id, el.getAttribute("formcontrolname"), fieldLabel(el)].join(" "));
          const container =
            (row.container && root.querySelector('[sit-validate-input="' + row.container + '"]')) ||
            Array.from(root.querySelectorAll(groupSel)).find(isOwnGroup);
          const group = container
            ? container.matches(groupSel)
              ? container
              : container.querySelector(groupSel) || container
            : null;
          const hostSel = "mat-radio-button, .mat-radio-button, .mat-mdc-radio-button, label, div";
          const radios = Array.from(
            container
              ? container.querySelectorAll(radioSel)
              : Array.from(root.querySelectorAll('input[type="radio"]')).filter(
                  (r) => !!loosely && loosely.test(r.getAttribute("name") || ""),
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
          const result = { key: k, ok: false, note: options.length ? pick.reason : "radio_not_found" };
          const hidden = pick.option && unreachableWhy(pick.option.el.closest(hostSel) || pick.option.el, false);
          if (hidden) dbg("tdac:" + k + ":hidden — " + hidden);
          if (!pick.option || hidden) {
            if (hidden || !options.length) result.note = "radio_not_found";
            out.push(result);
            noteField(result, group && isShown(group) ? group : null, null);
            dbg("tdac:" + k + ":" + result.note);
            return result;
          }
          const target = pick.option.el;
          const nativeRadio = nativeOf(target);
          const clickable = target.closest(hostSel) || target;
          dbg("tdac:" + k + ":found_clicking:" + target.tagName + " id=" + target.id);
          click(clickable);
          if (nativeRadio && !nativeRadio.checked) {
            nativeRadio.checked = true;
            fire(nativeRadio, "input");
            fire(nativeRadio, "change");
          }
          await settle();
          const check = () => (nativeRadio ? nativeRadio.checked : target.getAttribute("aria-checked") === "true");
          result.ok = check();
          result.note = "filled";
          out.push(result);
          noteField(result, group || clickable, check);
          dbg("tdac:filled:" + k + " ok=" + (result.ok ? "true" : "false"));
          return result;
        };

        // Each row's outcome by key, for the lists that depend on it.
        const outcome = {};

        const findReachable = (row) => {
          // A field found that a person cannot reach (covered, in a hidden frame) is passed over
          // for the next one that fits.
          let field = resolveField(row);
          for (let tries = 1; field; tries++) {
            const hidden = unreachableWhy(field);
            if (!hidden) break;
            dbg("tdac:hidden_field: " + row.key + " — " + hidden);
            used.add(field);
            field = tries < 5 ? resolveField(row) : null;
          }
          return field;
        };

        const fillField = async (row, field) => {
          const before = shownOverlays();
          const result =
            row.control === "list"
              ? await fillComboLike(field, row.value, row.key)
              : await fillValue(field, row.key, row.value);
          if (await closeOverlaysSince(before, field)) dbg("tdac:closed_overlay");
          return result;
        };

        // A text field that depends on a list (a post code on its sub-district) is often written by
        // the page itself a moment after the choice: what the page writes is kept.
        const fillWrittenByPage = async (row, field) => {
          if (row.control !== "text" || !isTextField(field)) return fillField(row, field);
          if (await waitFor(() => String(field.value).trim() !== "", 1500)) {
            dbg("tdac:kept_page_value: " + row.key);
            const check = () => String(field.value).trim() !== "";
            return { ok: check(), note: "filled", check };
          }
          return fillField(row, field);
        };

        const fillRow = async (row) => {
          const k = row.key;
          if (row.control === "radios") return await fillRadios(row);
          const parent = row.dependsOn ? outcome[row.dependsOn] : null;
          const parentFilled = !!parent && parent.ok;
          // A list is filled only after the field it depends on, once the page has brought it; a
          // text field the page would have written is typed when the page cannot.
          if (row.dependsOn && (parentFilled || row.control !== "text")) {
            const result = await fillDependent(
              parentFilled,
              () => {
                const field = resolveField(row);
                return field && !unreachableWhy(field) ? field : null;
              },
              (field) => {
                dbg("tdac:found_field_for: " + k);
                used.add(field);
                return fillWrittenByPage(row, field);
              },
            );
            const filled = { key: k, ok: result.ok === true, note: result.note };
            out.push(filled);
            noteField(filled, result.el, result.check);
            dbg("tdac:filled: " + k + " ok=" + (filled.ok ? "true" : "false"));
            return filled;
          }
          const field = findReachable(row);
          if (!field) {
            const missing = { key: k, ok: false, note: "not_found" };
            out.push(missing);
            noteField(missing, null, null);
            dbg("tdac:field_not_found: " + k);
            return missing;
          }
          dbg("tdac:found_field_for: " + k);
          used.add(field);
          const result = await fillField(row, field);
          const filled = { key: k, ok: result.ok === true, note: result.note };
          out.push(filled);
          noteField(filled, field, result.check);
          dbg("tdac:filled: " + k + " ok=" + (filled.ok ? "true" : "false"));
          return filled;
        };

        // ---- A group of travellers on one submission: each has a card of their own, and the page's
        // add-traveller control adds the next one.
        const group = input.group || null;
        const cardSel = group ? group.cardSelectors.join(", ") : "";
        // The outermost cards a person sees, in page order.
        const shownCards = () =>
          cardSel
            ? Array.from(document.querySelectorAll(cardSel)).filter(
                (card) => isShown(card) && !(card.parentElement && card.parentElement.closest(cardSel)),
              )
            : [];
        const addControl = () => {
          const wanted = (group.addTexts || []).map(plain).filter((t) => t);
          return (
            Array.from(document.querySelectorAll('button, a, [role="button"]')).find(
              (el) =>
                !el.disabled &&
                el.getAttribute("aria-disabled") !== "true" &&
                !hiddenWhy(el, new Map(), false) &&
                wanted.some((t) => plain(el.textContent).includes(t)),
            ) || null
          );
        };
        // The card to fill: the one asked for (the last one shown for -1), added first when the
        // page shows fewer; null when there is none. The page fades a new card in: it is taken
        // once a person can see it.
        const chooseCard = async () => {
          let cards = shownCards();
          const index = group.index < 0 ? Math.max(cards.length - 1, 0) : group.index;
          if (cards.length <= index && group.index >= 0) {
            const add = addControl();
            if (!add) return { card: null, index };
            dbg("tdac:group:adding_card:" + (index + 1));
            click(add);
            await waitFor(() => {
              const now = shownCards();
              return now.length > index && !hiddenWhy(now[index], new Map(), false);
            }, 5000);
            cards = shownCards();
          }
          const card = cards[index] || null;
          return { card: card && !hiddenWhy(card, new Map(), false) ? card : null, index };
        };

        const doFill = async () => {
          dbg({{startMessage}});
          dbg("tdac:starting_fill_sequence");
          const rows = siteRows();
          let card = null;
          if (group) {
            const chosen = await chooseCard();
            card = chosen.card;
            groupAnswer.card = card ? chosen.index : null;
            if (card) dbg("tdac:group:card:" + (chosen.index + 1) + " of " + shownCards().length);
            else if (shownCards().length || group.index > 0) {
              // The traveller's card is not there: nothing is filled in someone else's.
              const row = { key: "travellerCard", ok: false, note: "card_not_found" };
              out.push(row);
              noteField(row, null, null);
              dbg("tdac:group:card_not_found");
              return;
            }
          }
          // A list that depends on another waits for the page to bring it (often from its server):
          // it is filled after the rows that need no wait, which are filled meanwhile.
          const deferred = [];
          const fillInTurn = async (row) => {
            if (row.value === "") return;
            // The trip half belongs to the whole group: filled with the first card, and on a later
            // card only where the card has trip fields of its own.
            const ownTrip = card && row.part === "trip" && groupAnswer.card > 0;
            root = card && (row.part === "traveller" || ownTrip) ? card : document;
            // A card asks what it asks (a co-traveller's card leaves out the contact details): a
            // field it does not have is not one to name.
            if (root === card && row.control !== "radios" && !row.dependsOn && !findReachable(row)) return;
            if (root === card && row.dependsOn && !outcome[row.dependsOn]) return;
            outcome[row.key] = await fillRow(row);
          };
          for (const row of rows) {
            if (row.dependsOn && row.value !== "") deferred.push(row);
            else await fillInTurn(row);
          }
          for (const row of deferred) await fillInTurn(row);
          root = document;
          // The rows read in the table's order, whatever the order they were filled in; the debug
          // lines keep theirs.
          const place = new Map(rows.map((r, i) => [r.key, i]));
          const slots = [];
          out.forEach((r, i) => {
            if (place.has(r.key)) slots.push(i);
          });
          const inOrder = slots.map((i) => out[i]).sort((a, b) => place.get(a.key) - place.get(b.key));
          slots.forEach((slot, i) => (out[slot] = inOrder[i]));
          // The card spreads its halves over pages: with both halves asked for, a half none of whose
          // fields is on this page is not this page's to name.
          const parts = new Set(rows.map((r) => r.part));
          if (parts.size > 1) {
            const missing = ["not_found", "radio_not_found", "parent_not_filled"];
            for (const part of parts) {
              const keys = new Set(rows.filter((r) => r.part === part).map((r) => r.key));
              const own = out.filter((r) => keys.has(r.key));
              if (!own.length || !own.every((r) => missing.includes(r.note))) continue;
              dbg("tdac:not_on_this_page:" + part);
              for (let i = out.length - 1; i >= 0; i--) if (keys.has(out[i].key)) out.splice(i, 1);
              for (let i = written.length - 1; i >= 0; i--) if (keys.has(written[i].row.key)) written.splice(i, 1);
            }
          }
          dbg("tdac:waited_ms:" + Math.round(waitedMs));
          dbg("tdac:fill_sequence_complete");
        };

        const groupAnswer = { card: null };
        await doFill();
        window.scrollTo(0, 0);
        const answer = await finishRun(out);
        // How many travellers' cards the page shows, and which one this run filled.
        if (group) answer.group = { cards: shownCards().length, card: groupAnswer.card, canAdd: !!addControl() };
        return answer;
      })();
