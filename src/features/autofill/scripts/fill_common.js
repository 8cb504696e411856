        const norm = (s) =>
          (s === undefined || s === null || s === false ? "" : String(s))
            .replace(/\s+/g, " ")
            .trim()
            .toLowerCase();

        // For comparing choices: punctuation and dashes count as blanks ("Chinese-Taipei" is
        // "chinese taipei", "+66" is "66").
        const plain = (s) => norm(s).replace(/[^\p{L}\p{N}]+/gu, " ").trim();

        // The host's handle on this run (see the tracker around the script): once it sets "stop",
        // the next pause ends the script. A script run without the tracker has no handle.
        const runHandle = typeof fillRun === "object" && fillRun ? fillRun : { stop: null };
        const checkStop = () => {
          if (runHandle.stop) throw new Error("stopped: " + runHandle.stop);
        };

        // Every wait goes through sleep, so the time a run spends waiting is known (in debug mode
        // the TDAC script reports it), and so is the place where a stopped run ends.
        let waitedMs = 0;
        const sleep = (ms) => {
          checkStop();
          waitedMs += ms;
          return new Promise((resolve) => setTimeout(resolve, ms)).then(checkStop);
        };

        // Lets the page's own handlers run: frameworks render and validate in a task of their own
        // after the event that changed a field.
        const settle = () => sleep(0);

        // Waits for what a pause used to stand for: checks cond about every frame until it answers
        // something truthy, for at most timeoutMs; answers cond's last answer.
        const waitFor = async (cond, timeoutMs, stepMs = 16) => {
          const start = performance.now();
          for (;;) {
            const answer = cond();
            if (answer) return answer;
            const left = timeoutMs - (performance.now() - start);
            if (left <= 0) return answer;
            await sleep(Math.min(stepMs, left));
          }
        };

        // Whether el is of this DOM type in its own window: an element of a same-origin frame is
        // no instance of this window's HTMLInputElement.
        const isKind = (el, type) => {
          const view = el && el.ownerDocument && el.ownerDocument.defaultView;
          return !!view && typeof view[type] === "function" && el instanceof view[type];
        };

        // Writes through the element type's own value setter: frameworks that wrap the value
        // property on the instance (React's value tracker and the like) then see a real change
        // when the following "input" event arrives.
        const setNativeValue = (el, value) => {
          const view = el.ownerDocument.defaultView;
          const proto = isKind(el, "HTMLTextAreaElement")
            ? view.HTMLTextAreaElement.prototype
            : isKind(el, "HTMLSelectElement")
              ? view.HTMLSelectElement.prototype
              : isKind(el, "HTMLInputElement")
                ? view.HTMLInputElement.prototype
                : null;
          const descriptor = proto ? Object.getOwnPropertyDescriptor(proto, "value") : null;
          if (descriptor && descriptor.set) {
            descriptor.set.call(el, value);
          } else {
            el.value = value;
          }
        };

        // Display and visibility of the element itself.
        const isVisible = (el) => {
          if (!el) return false;
          const style = (el.ownerDocument.defaultView || window).getComputedStyle(el);
          if (!style) return false;
          return style.display !== "none" && style.visibility !== "hidden";
        };

        // On screen: visible, and laid out (not inside a hidden container, still in the document).
        const isShown = (el) => !!el && el.isConnected && isVisible(el) && el.getClientRects().length > 0;

        const fire = (el, type) => el.dispatchEvent(new Event(type, { bubbles: true }));
        const key = (el, type, k) =>
          el.dispatchEvent(new KeyboardEvent(type, { key: k, bubbles: true, cancelable: true }));

        // One click as a pointer gives it: press, release, then exactly one "click" (a second one
        // would close a list that toggles on click).
        const click = (el) => {
          if (!el) return;
          const view = el.ownerDocument.defaultView || window;
          try {
            el.scrollIntoView({ block: "nearest" });
          } catch (e) {}
          for (const type of ["pointerdown", "mousedown", "pointerup", "mouseup"]) {
            try {
              el.dispatchEvent(new MouseEvent(type, { bubbles: true, cancelable: true, view }));
            } catch (e) {}
          }
          try {
            if (typeof el.click === "function") el.click();
            else el.dispatchEvent(new MouseEvent("click", { bubbles: true, cancelable: true, view }));
          } catch (e) {}
        };

        // The same text, as far as a form goes: case, blanks and punctuation aside ("081-234" and
        // "081234" are the same number once a field formats it).
        const sameText = (a, b) => {
          const bare = (s) => norm(s).replace(/[^\p{L}\p{N}]+/gu, "");
          return bare(a) === bare(b);
        };

        // Types text one character at a time, with the key events and an "input" event for each,
        // giving the page a turn after each; then, with commit, "change" and "blur", and waits
        // (at most 450 ms) until the field holds the text (a framework may write it back late).
        const typeText = async (el, text, commit = true) => {
          const before = el.value;
          el.focus();
          try {
            setNativeValue(el, "");
            fire(el, "input");
            await settle();
            for (const ch of String(text)) {
              key(el, "keydown", ch);
              key(el, "keypress", ch);
              setNativeValue(el, el.value + ch);
              fire(el, "input");
              key(el, "keyup", ch);
              await settle();
            }
          } catch (error) {
            // A run stopped halfway leaves the field as it found it, not with part of the text.
            if (runHandle.stop && el.value !== before) {
              setNativeValue(el, before);
              fire(el, "input");
              fire(el, "change");
            }
            throw error;
          }
          if (!commit) return true;
          fire(el, "change");
          fire(el, "blur");
          await waitFor(() => sameText(el.value, text), 450);
          return true;
        };

        // ---- Lists: <select>, framework selects (a host with role="combobox" whose options open in
        // an overlay) and inputs whose options pop up as one types. Options are only ever taken from
        // the field's own list.

        const listSel =
          '[role="listbox"], .mat-mdc-select-panel, .mat-mdc-autocomplete-panel, .mat-select-panel, .mat-autocomplete-panel';
        const optionSel = '[role="option"], mat-option, .mat-mdc-option, .mat-option, li';

        // An option's codes (its value, or the code in front of its text: "CHN : CHINESE", "+66"),
        // its text and the name after such a code.
        const optionInfo = (el, label, values) => {
          const raw = norm(label);
          const codes = values.filter((v) => v !== null && v !== undefined && v !== "").map(plain);
          const coded = raw.match(/^\+?([\p{L}\p{N}]{1,4})\s*[:|–-]\s*(.+)$/u);
          if (coded) codes.push(plain(coded[1]));
          const dialled = raw.match(/^\+(\d{1,4})\b/);
          if (dialled) codes.push(dialled[1]);
          const text = plain(raw);
          if (text && text.length <= 4 && !text.includes(" ")) codes.push(text);
          return { el, label: label.replace(/\s+/g, " ").trim(), text, name: coded ? plain(coded[2]) : text, codes };
        };

        // Which option stands for the wanted value: the first wanted code that an option carries,
        // else the first wanted text that an option reads, else the one option that fits the
        // wanted texts best (a text it begins with beats one it merely contains). A tie or nothing
        // gives a reason instead.
        const pickOption = (options, want) => {
          const codes = (want.codes || []).map(plain).filter((c) => c);
          for (const c of codes) {
            const o = options.find((o) => o.codes.includes(c));
            if (o) return { option: o, how: "code" };
          }
          const texts = (want.texts || []).map(plain).filter((t) => t);
          for (const t of texts) {
            const o = options.find((o) => o.text === t || o.name === t);
            if (o) return { option: o, how: "text" };
          }
          let best = null;
          let bestScore = 0;
          let tie = false;
          for (const o of options) {
            let score = 0;
            for (const t of texts) {
              if (t.length < 2) continue;
              if ((o.text + " ").startsWith(t + " ") || (o.name + " ").startsWith(t + " ")) score = Math.max(score, 2);
              else if ((" " + o.text + " ").includes(" " + t + " ")) score = Math.max(score, 1);
            }
            if (score > bestScore) {
              best = o;
              bestScore = score;
              tie = false;
            } else if (score > 0 && score === bestScore) {
              tie = true;
            }
          }
          if (best && !tie) return { option: best, how: "match" };
          return { option: null, reason: best ? "ambiguous" : "no_match" };
        };

        const wantFor = (k, value) => {
          const given = (input.choices || {})[k];
          if (given) return given;
          return { codes: [value], texts: [value], queries: [value] };
        };

        // The lists shown in the document of host (a same-origin frame has its own).
        const shownLists = (host) =>
          new Set(Array.from(host.ownerDocument.querySelectorAll(listSel)).filter(isShown));

        // The list that belongs to host: the element it names in aria-controls or aria-owns, or
        // else the one list that appeared on screen since it was opened (before: the lists shown
        // then). None while it is not there.
        const ownList = (host, before) => {
          for (const attr of ["aria-controls", "aria-owns"]) {
            for (const id of (host.getAttribute(attr) || "").split(/\s+/).filter((i) => i)) {
              const el = host.ownerDocument.getElementById(id);
              if (isShown(el)) return el;
            }
          }
          const fresh = Array.from(host.ownerDocument.querySelectorAll(listSel)).filter(
            (el) => isShown(el) && !before.has(el) && !el.contains(host),
          );
          // A panel and the listbox inside it are one list: keep the innermost.
          const inner = fresh.filter((el) => !fresh.some((other) => other !== el && el.contains(other)));
          return inner.length === 1 ? inner[0] : null;
        };

        // An option inside another option of the same list is part of it (a list item in a mat-option).
        const nestedIn = (o, list) => {
          const outer = o.parentElement && o.parentElement.closest(optionSel);
          return !!outer && list.contains(outer);
        };
        const optionsIn = (list) =>
          Array.from(list.querySelectorAll(optionSel))
            .filter(
              (o) =>
                isShown(o) &&
                o.getAttribute("aria-disabled") !== "true" &&
                !o.hasAttribute("disabled") &&
                !nestedIn(o, list),
            )
            .map((o) => optionInfo(o, o.textContent, [o.getAttribute("value"), o.getAttribute("data-value")]));

        const signature = (options) => options.map((o) => o.text).join("|");

        // Waits for host's own list and reads its options until one is exactly the wanted one, or
        // the list has stood still for 250 ms (then its best option, if any, is taken), for at
        // most timeoutMs. Answers { list, pick } or { reason }.
        const awaitChoice = async (host, before, want, timeoutMs) => {
          let seenList = null;
          let seen = "";
          let since = 0;
          let last = null;
          const found = await waitFor(() => {
            const list = ownList(host, before);
            if (!list) return null;
            const options = optionsIn(list);
            const sig = signature(options);
            if (list !== seenList || sig !== seen) {
              seenList = list;
              seen = sig;
              since = performance.now();
            }
            const pick = pickOption(options, want);
            last = { list, pick, empty: !options.length };
            if (pick.option && pick.how !== "match") return last;
            return performance.now() - since >= 250 ? last : null;
          }, timeoutMs);
          if (!found && !last) return { reason: "list_not_found" };
          const result = found || last;
          if (!result.pick.option)
            return { list: result.list, reason: result.empty ? "empty_list" : result.pick.reason };
          return result;
        };

        // Closes an open list without a choice, as a user would: Escape, then a click beside it.
        const dismiss = async (host, list) => {
          if (!list || !isShown(list)) return;
          key(host, "keydown", "Escape");
          key(host.ownerDocument.activeElement || host.ownerDocument.body, "keydown", "Escape");
          if (await waitFor(() => !isShown(list), 300)) return;
          const backdrop = host.ownerDocument.querySelector(".cdk-overlay-backdrop");
          if (isShown(backdrop)) click(backdrop);
          await waitFor(() => !isShown(list), 300);
        };

        // The text a framework select shows for its choice.
        const shownText = (host) => {
          const value = host.querySelector(
            ".mat-mdc-select-value-text, .mat-select-value-text, [class*='select-value'], [class*='selected-value']",
          );
          return plain(value ? value.textContent : host.textContent);
        };

        // Each of these answers { ok, note, check }: check answers later whether the field still
        // holds the choice.

        const chooseInSelect = async (el, want) => {
          const options = Array.from(el.options)
            .filter((o) => !o.disabled && o.value !== "")
            .map((o) => optionInfo(o, o.textContent, [o.value]));
          const pick = pickOption(options, want);
          if (!pick.option) return { ok: false, note: pick.reason };
          const value = pick.option.el.value;
          el.focus();
          el.value = value;
          fire(el, "input");
          fire(el, "change");
          fire(el, "blur");
          await settle();
          const check = () => el.value === value;
          return { ok: check(), note: "filled", check };
        };

        // A host that is not a text field (mat-select and the like): opened by a click, else by
        // the keyboard; the option clicked; the list gone; the host showing the choice.
        const chooseInPopup = async (host, want, timeoutMs = 2500) => {
          let before = shownLists(host);
          click(host);
          let result = await awaitChoice(host, before, want, Math.min(timeoutMs, 1500));
          if (result.reason === "list_not_found") {
            before = shownLists(host);
            host.focus();
            key(host, "keydown", "ArrowDown");
            result = await awaitChoice(host, before, want, timeoutMs);
          }
          if (!result.pick) {
            await dismiss(host, result.list);
            return { ok: false, note: result.reason };
          }
          const option = result.pick.option;
          click(option.el);
          await waitFor(() => !isShown(result.list), 450);
          const check = () => {
            const shown = shownText(host);
            return shown === option.text || shown === option.name;
          };
          await waitFor(check, 450);
          fire(host, "blur");
          return { ok: check(), note: "filled", check };
        };

        // An input whose options pop up as one types: each query in turn is typed, the field's own
        // list waited for, the option clicked. Without a match what was typed is taken out again.
        const chooseInAutocomplete = async (field, want, timeoutMs = 2500) => {
          const queries = (want.queries || []).filter((q) => q);
          let reason = "no_match";
          for (const query of queries) {
            const before = shownLists(field);
            click(field);
            await typeText(field, query, false);
            const result = await awaitChoice(field, before, want, timeoutMs);
            if (!result.pick) {
              reason = result.reason;
              await dismiss(field, result.list);
              continue;
            }
            const option = result.pick.option;
            click(option.el);
            await waitFor(() => !isShown(result.list), 450);
            const check = () => {
              const shown = plain(field.value);
              return shown === option.text || shown === option.name;
            };
            await waitFor(check, 450);
            fire(field, "change");
            fire(field, "blur");
            await settle();
            return { ok: check(), note: "filled", check };
          }
          await typeText(field, "", true);
          return { ok: false, note: reason };
        };

        const isTextField = (el) =>
          isKind(el, "HTMLTextAreaElement") ||
          (isKind(el, "HTMLInputElement") &&
            !["radio", "checkbox", "button", "submit", "hidden", "reset", "image", "file"].includes(
              (el.getAttribute("type") || "text").toLowerCase(),
            ));
        const popsUpOptions = (el) =>
          isKind(el, "HTMLInputElement") &&
          (norm(el.getAttribute("role")) === "combobox" ||
            el.hasAttribute("aria-autocomplete") ||
            el.hasAttribute("list"));

        // A list field of any kind, by what the element is.
        const choose = (el, want) => {
          if (isKind(el, "HTMLSelectElement")) return chooseInSelect(el, want);
          if (isTextField(el)) return chooseInAutocomplete(el, want);
          return chooseInPopup(el, want);
        };

        // Types a value into a text field, or chooses it when the field is a list; answers the same
        // { ok, note, check } as the list routines.
        const fillValue = async (el, k, value) => {
          if (isKind(el, "HTMLSelectElement") || !isTextField(el) || (popsUpOptions(el) && (input.choices || {})[k]))
            return choose(el, wantFor(k, value));
          await typeText(el, value, true);
          const check = () => sameText(el.value, value);
          return { ok: check(), note: "filled", check };
        };

        // ---- The end of a run: what the form still needs, read back and outlined.

        // The text of a label without the fields inside it (a <label> that wraps its input and a
        // <select> would otherwise read its options too). Read in place: a copy of a label with
        // its field joins the document's forms, and the next look at the layout lays out the
        // whole page again.
        const notOwnTextSel = "input, select, textarea, option, [role='listbox'], [role='option']";
        const ownText = (node) => {
          const walker = (node.ownerDocument || document).createTreeWalker(
            node,
            NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT,
            (n) =>
              n.nodeType === Node.TEXT_NODE
                ? NodeFilter.FILTER_ACCEPT
                : n.matches(notOwnTextSel)
                  ? NodeFilter.FILTER_REJECT
                  : NodeFilter.FILTER_SKIP,
          );
          let text = "";
          for (let n = walker.nextNode(); n; n = walker.nextNode()) text += n.data;
          return text;
        };
        const cleanLabel = (s) => (s || "").replace(/\s+/g, " ").replace(/[\s*:]+$/, "").trim();

        // A field's name as the page shows it.
        const fieldLabel = (el) => {
          const byIds = (ids) =>
            (ids || "")
              .split(/\s+/)
              .map((id) => id && el.ownerDocument.getElementById(id))
              .filter((n) => n)
              .map(ownText)
              .join(" ");
          const container = el.closest(
            "mat-form-field, .mat-mdc-form-field, .mat-form-field, [sit-validate-input], .form-group, .field, fieldset",
          );
          const containerLabel =
            container && container.querySelector("mat-label, .mat-mdc-floating-label, label, legend");
          const forLabel = el.id ? el.ownerDocument.querySelector('label[for="' + CSS.escape(el.id) + '"]') : null;
          const wrapping = el.closest("label");
          const candidates = [
            el.getAttribute("aria-label"),
            byIds(el.getAttribute("aria-labelledby")),
            forLabel && ownText(forLabel),
            wrapping && ownText(wrapping),
            containerLabel && ownText(containerLabel),
            el.getAttribute("placeholder"),
            el.getAttribute("name"),
            el.id,
          ];
          for (const c of candidates) {
            const label = cleanLabel(c);
            if (label) return label;
          }
          return null;
        };

        const isRequired = (el) =>
          el.hasAttribute("required") || el.getAttribute("aria-required") === "true";
        const isInvalid = (el) =>
          el.getAttribute("aria-invalid") === "true" ||
          el.classList.contains("ng-invalid") ||
          (el.validity !== undefined && el.willValidate && !el.validity.valid);
        const isEmpty = (el) => {
          if (isKind(el, "HTMLInputElement") || isKind(el, "HTMLTextAreaElement") || isKind(el, "HTMLSelectElement"))
            return !String(el.value || "").trim();
          if (norm(el.getAttribute("role")) === "radiogroup")
            return !el.querySelector('input[type="radio"]:checked, [aria-checked="true"], .mat-mdc-radio-checked');
          return (
            el.classList.contains("mat-mdc-select-empty") || el.classList.contains("mat-select-empty") || !shownText(el)
          );
        };

        // The fields on screen that the page requires and that are empty, or that it marks invalid.
        // Radio buttons count as their group.
        const fieldsLeft = (documents = [document]) => {
          const controls = new Set(
            documents.flatMap((doc) =>
              Array.from(
                doc.querySelectorAll(
                  "input, select, textarea, [role='combobox'], [role='radiogroup'], mat-select, mat-radio-group",
                ),
              ),
            ),
          );
          const left = [];
          for (const el of controls) {
            if (isKind(el, "HTMLInputElement") && !isTextField(el)) continue;
            if (el.disabled || el.getAttribute("aria-disabled") === "true") continue;
            if (el.closest(listSel) || el.closest("form[aria-hidden='true']")) continue;
            // An input that is the text part of a combobox host counts as the host.
            const host = el.parentElement && el.parentElement.closest("[role='combobox']");
            if (host && norm(el.getAttribute("role")) !== "combobox") continue;
            if (!isShown(el)) continue;
            if ((isRequired(el) && isEmpty(el)) || isInvalid(el)) left.push(el);
          }
          return left;
        };

        // Outlines drawn by this program, kept in its own world: a red frame over the field until
        // the user edits it. The page's own style is put back exactly when it goes.
        const outlines = window.__kelmorOutlines || (window.__kelmorOutlines = new Map());
        const clearOutline = (el) => {
          const saved = outlines.get(el);
          if (!saved) return;
          outlines.delete(el);
          saved.stop();
          el.style.outline = saved.outline;
          el.style.outlineOffset = saved.offset;
          if (saved.style === null && !el.getAttribute("style")) el.removeAttribute("style");
        };
        const drawOutline = (el) => {
          if (outlines.has(el)) return;
          const saved = { style: el.getAttribute("style"), outline: el.style.outline, offset: el.style.outlineOffset };
          const edited = () => clearOutline(el);
          const events = ["input", "change"];
          events.forEach((type) => el.addEventListener(type, edited, true));
          // A framework select is edited through its list: its shown text changes.
          const observer = new MutationObserver(edited);
          if (!isTextField(el) && !isKind(el, "HTMLSelectElement"))
            observer.observe(el, { childList: true, characterData: true, subtree: true });
          saved.stop = () => {
            events.forEach((type) => el.removeEventListener(type, edited, true));
            observer.disconnect();
          };
          outlines.set(el, saved);
          el.style.outline = "2px solid #d93025";
          el.style.outlineOffset = "2px";
        };

        // The rows of fields this run wrote, with their element and how to read them back.
        const written = [];
        const noteField = (row, el, check) => {
          row.label = el ? fieldLabel(el) : null;
          written.push({ row, el, check });
        };
        // The rows of a run stopped halfway: a field counts only while it is in the page and holds
        // what was put in.
        runHandle.snapshot = () => ({
          rows: written.map(({ row, el, check }) => {
            let kept = row.ok && (!el || el.isConnected);
            try {
              kept = kept && (!check || check());
            } catch (e) {
              kept = false;
            }
            return { ...row, ok: !!kept, note: row.ok && !kept ? "not_kept" : row.note };
          }),
          requiredLeft: [],
        });

        // The answer of every filling script: each row is ok only if its field still holds what
        // was put in; the required fields left are named and outlined, with the fields this run
        // could not fill. options: the documents to look through (same-origin frames too) and how
        // to name a field.
        const finishRun = async (rows, options = {}) => {
          const documents = options.documents || [document];
          const labelOf = options.label || fieldLabel;
          await settle();
          for (const { row, check } of written) {
            if (row.ok && check && !check()) {
              row.ok = false;
              row.note = "not_kept";
            }
          }
          for (const el of Array.from(outlines.keys())) clearOutline(el);
          const left = fieldsLeft(documents);
          const failed = written.filter(({ row, el }) => !row.ok && el && isShown(el)).map(({ el }) => el);
          const requiredLeft = [];
          for (const el of left) {
            const label = labelOf(el);
            if (label && !requiredLeft.includes(label)) requiredLeft.push(label);
          }
          for (const el of [...left, ...failed]) drawOutline(el);
          for (const row of rows) {
            if (row.label === undefined) row.label = null;
          }
          return { rows, requiredLeft };
        };
