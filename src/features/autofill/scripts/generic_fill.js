        // The passport fill for any form: every field on screen is named by its own evidence, the
        // strongest first (its autocomplete token, its accessible name, its name, id and
        // placeholder, the text just before it), and filled only when that evidence names exactly
        // one passport concept. Nothing is submitted.
        const out = [];
        const words = input.words || {};
        const values = input.values || {};
        const choices = input.choices || {};
        const countries = input.countries || {};

        let debugCount = 0;
        const say = (message) => {
          if (input.debug !== true) return;
          debugCount += 1;
          out.push({ key: "_debug:" + debugCount, ok: true, note: String(message) });
        };

        // ---- Words

        // A text as the classifier reads it: lower case, full-width forms folded, every run of
        // anything but letters, digits and combining marks (Thai vowels) one blank.
        const wordsOf = (s) =>
          String(s || "")
            .normalize("NFKC")
            .toLowerCase()
            .replace(/[^\p{L}\p{N}\p{M}]+/gu, " ")
            .trim();
        // A name or id split where its words join: "passNo" is "pass No", "DOBDay" "DOB Day".
        const splitName = (s) =>
          String(s || "")
            .replace(/(\p{Ll})(\p{Lu})/gu, "$1 $2")
            .replace(/(\p{Lu})(\p{Lu}\p{Ll})/gu, "$1 $2")
            .replace(/(\p{L})(\p{N})/gu, "$1 $2")
            .replace(/(\p{N})(\p{L})/gu, "$1 $2");

        // The words of a text as phrases are matched against it; kept during a survey, which reads
        // each text several times.
        let wordsMemo = null;
        const wordsFor = (raw, tokens) => {
          const key = (tokens ? "t:" : "l:") + raw;
          if (wordsMemo && wordsMemo.has(key)) return wordsMemo.get(key);
          const text = wordsOf(tokens ? splitName(raw) : raw);
          if (wordsMemo) wordsMemo.set(key, text);
          return text;
        };

        const latinOnly = /^[\p{Script=Latin}\p{N} ]+$/u;
        const escapeRe = (s) => s.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
        const compile = (phrase, kind, owner) => {
          const text = wordsOf(phrase);
          if (!text) return null;
          const latin = latinOnly.test(text);
          return {
            text,
            kind,
            owner,
            latin,
            squashed: text.replace(/ /g, ""),
            re: latin
              ? new RegExp(
                  "(?<![\\p{Script=Latin}\\p{N}])" + escapeRe(text) + "(?![\\p{Script=Latin}\\p{N}])",
                  "gu",
                )
              : null,
          };
        };

        const conceptName = {};
        const phrases = [];
        for (const c of words.concepts || []) {
          conceptName[c.key] = c.name;
          for (const p of c.phrases || []) phrases.push(compile(p, "concept", c.key));
          for (const p of c.weak || []) phrases.push(compile(p, "weak", c.key));
        }
        const decoyLists = words.decoys || [];
        decoyLists.forEach((d, i) => {
          for (const p of d.phrases || []) phrases.push(compile(p, i === 0 ? "other" : "decoy", d.why));
        });
        for (const d of words.never || []) for (const p of d.phrases || []) phrases.push(compile(p, "never", d.why));
        const allPhrases = phrases.filter((p) => p);
        const partPhrases = Object.entries(words.parts || {}).flatMap(([part, list]) =>
          list.map((p) => compile(p, "part", part)).filter((p) => p),
        );
        const confirmPhrases = (words.confirm || []).map((p) => compile(p, "confirm", "confirm")).filter((p) => p);

        // Where a phrase stands in a text, as [start, end) spans. In a name or id (tokens) a Latin
        // phrase also matches a whole token written together ("passportno"), and a long one the
        // start or end of a token ("txtsurname").
        const spansOf = (text, p, tokens) => {
          const spans = [];
          if (p.latin) {
            p.re.lastIndex = 0;
            for (let m = p.re.exec(text); m; m = p.re.exec(text)) spans.push([m.index, m.index + p.text.length]);
          } else {
            for (let i = text.indexOf(p.text); i >= 0; i = text.indexOf(p.text, i + 1))
              spans.push([i, i + p.text.length]);
          }
          if (tokens && p.latin && p.squashed.length >= 4 && p.squashed !== p.text) {
            let offset = 0;
            for (const token of text.split(" ")) {
              if (token === p.squashed) spans.push([offset, offset + token.length]);
              offset += token.length + 1;
            }
          }
          if (tokens && p.latin && p.squashed.length >= 5) {
            let offset = 0;
            for (const token of text.split(" ")) {
              const n = p.squashed.length;
              if (token.length > n) {
                if (token.startsWith(p.squashed)) spans.push([offset, offset + n]);
                else if (token.endsWith(p.squashed)) spans.push([offset + token.length - n, offset + token.length]);
              }
              offset += token.length + 1;
            }
          }
          return spans;
        };

        // Every phrase found in a text, without those that lie inside a longer one found there
        // ("name" in "last name", "姓" in "姓名", "address" in "email address").
        const analyse = (raw, tokens) => {
          const text = wordsFor(raw, tokens);
          const hits = [];
          if (!text) return { text, hits };
          for (const p of allPhrases) {
            // Every way of matching needs the phrase, or its squashed form, somewhere in the text.
            if (!text.includes(p.text) && !(tokens && p.latin && p.squashed.length >= 4 && text.includes(p.squashed)))
              continue;
            for (const [start, end] of spansOf(text, p, tokens))
              hits.push({ start, end, kind: p.kind, owner: p.owner });
          }
          const kept = hits.filter(
            (h) => !hits.some((o) => o.start <= h.start && o.end >= h.end && o.end - o.start > h.end - h.start),
          );
          return { text, hits: kept, tokens };
        };

        const matched = (a, h) => a.text.slice(h.start, h.end);
        const quoted = (a, h) => {
          const m = matched(a, h);
          return a.tokens ? m.split(" ").map((w) => "'" + w + "'").join("+") : "'" + m + "'";
        };

        // The date parts a text names: a Latin word anywhere ("Day", "dobDay"), a Thai or Chinese
        // one only as the whole text ("日" is also in "出生日期").
        const partsIn = (raw, tokens) => {
          const text = wordsFor(raw, tokens);
          const found = new Set();
          for (const p of partPhrases) {
            if (p.latin ? text.includes(p.text) && spansOf(text, p, false).length : text === p.text) found.add(p.owner);
          }
          return found;
        };
        const confirms = (raw, tokens) => {
          const text = wordsFor(raw, tokens);
          return confirmPhrases.some(
            (p) => (text.includes(p.text) || (tokens && text.includes(p.squashed))) && spansOf(text, p, tokens).length > 0,
          );
        };
        // Texts that say nothing on their own: marks, "(optional)", the parts of a date.
        const isFiller = (raw) => {
          const text = wordsOf(raw)
            .replace(/\b(optional|required|e g|wajib|pilihan)\b/g, " ")
            .trim();
          if (!text) return true;
          const parts = partsIn(text, false);
          if (!parts.size) return false;
          let rest = text;
          for (const p of partPhrases) if (p.latin) rest = rest.replace(p.re, " ");
          return !rest.trim() || partPhrases.some((p) => !p.latin && rest.trim() === p.text);
        };

        // ---- Fields

        const kindOfInput = (el) => (el.getAttribute("type") || "text").toLowerCase();
        const headingSel = "h1, h2, h3, h4, h5, h6, legend, [role='heading']";
        // Chosen's container has no role of its own.
        const comboSel = "[role='combobox'], mat-select, .chosen-container";

        const tagOf = (el) => (el.tagName || "").toLowerCase();
        const isInputEl = (el) => tagOf(el) === "input";
        const isSelectEl = (el) => tagOf(el) === "select";
        const isAreaEl = (el) => tagOf(el) === "textarea";

        // Same-origin frames are part of the form; others cannot be read. So are the open shadow
        // roots of web components, each surveyed as a tree of its own.
        const documentsOf = () => {
          const docs = [document];
          for (let i = 0; i < docs.length; i++) {
            for (const el of docs[i].querySelectorAll("*")) {
              if (el.shadowRoot && !docs.includes(el.shadowRoot)) docs.push(el.shadowRoot);
            }
            for (const frame of docs[i].querySelectorAll("iframe, frame")) {
              try {
                const doc = frame.contentDocument;
                if (doc && doc.body && !hiddenWhy(frame, new Map(), false) && !docs.includes(doc)) docs.push(doc);
              } catch (e) {}
            }
          }
          return docs;
        };
        // The tree an element's ids and labels are looked up in: its shadow root, or its document.
        const rootOf = (el) => {
          const root = el.getRootNode();
          return root && typeof root.getElementById === "function" ? root : el.ownerDocument;
        };

        // A date field that only its picker may write: read-only, with a picker attached — marked
        // on the input, or wrapped with the picker's button (Bootstrap's input group, Material's
        // toggle, MUI's adornment).
        const isPickerInput = (el) => {
          if (!isInputEl(el)) return false;
          if (/(hasDatepicker|datepicker|date-picker|flatpickr|pikaday|datetimepicker)/i.test(el.className || ""))
            return true;
          if (["data-provide", "data-toggle"].some((a) => /date/i.test(el.getAttribute(a) || ""))) return true;
          if (["dialog", "grid"].includes(norm(el.getAttribute("aria-haspopup")))) return true;
          const wrappers =
            ".input-group.date, .date-picker, .react-datepicker__input-container, .MuiPickersTextField-root";
          if (el.closest(wrappers)) return true;
          const box = el.closest("mat-form-field, .mat-mdc-form-field, .MuiFormControl-root");
          const toggle = "mat-datepicker-toggle, .mat-datepicker-toggle, [aria-label*='date' i]";
          if (box && box.querySelector(toggle)) return true;
          return ["data-date-format", "data-format", "data-dateformat"].some((a) => el.hasAttribute(a));
        };

        const isReadOnly = (el) =>
          el.readOnly === true || el.hasAttribute("readonly") || el.getAttribute("aria-readonly") === "true";
        const isDisabled = (el) =>
          el.disabled === true || el.getAttribute("aria-disabled") === "true" || !!el.closest("fieldset[disabled]");

        // Not for the eye: not shown, clipped to a pixel or less (the accessible way of hiding a
        // select that a widget stands in for), or hidden from assistive technology.
        const isConcealed = (el) => {
          if (!isShown(el) || el.closest("[aria-hidden='true']")) return true;
          const r = el.getBoundingClientRect();
          return r.width <= 1 || r.height <= 1;
        };

        // A native select or input that a widget stands in for: hidden, just before the widget's box.
        const twinOf = (el) => {
          let node = el;
          for (let depth = 0; node && depth < 4; depth++, node = node.parentElement) {
            const prev = node.previousElementSibling;
            if (prev && (isSelectEl(prev) || isInputEl(prev)) && isConcealed(prev) && kindOfInput(prev) !== "hidden")
              return prev;
            if (prev) break;
          }
          return null;
        };

        // ---- Lookups made once rather than once a field: el.labels, a query by attribute and a
        // scan of every heading each walk the whole document, which made the survey of a long form
        // quadratic in its fields.

        // Which labels name which control, the first label for an id, the first element that an
        // id labels: per document or shadow root, made again once the page has changed its tree
        // or these attributes since (the observer only collects; it is asked synchronously).
        const pageIndex = new Map();
        let indexWatch = null;
        const indexOf = (node) => {
          if (!indexWatch) indexWatch = new MutationObserver(() => {});
          if (indexWatch.takeRecords().length) pageIndex.clear();
          const root = node.getRootNode();
          let index = pageIndex.get(root);
          if (index) return index;
          index = { labelsOf: new Map(), labelFor: new Map(), labelledBy: new Map() };
          for (const label of root.querySelectorAll("label")) {
            const control = label.control;
            if (control) {
              if (!index.labelsOf.has(control)) index.labelsOf.set(control, []);
              index.labelsOf.get(control).push(label);
            }
            const target = label.getAttribute("for");
            if (target && !index.labelFor.has(target)) index.labelFor.set(target, label);
          }
          for (const user of root.querySelectorAll("[aria-labelledby]")) {
            for (const id of user.getAttribute("aria-labelledby").split(/\s+/))
              if (id && !index.labelledBy.has(id)) index.labelledBy.set(id, user);
          }
          indexWatch.observe(root, {
            subtree: true,
            childList: true,
            attributes: true,
            attributeFilter: ["id", "for", "aria-labelledby", "type"],
          });
          pageIndex.set(root, index);
          return index;
        };
        // The <label>s of a control, in page order, as el.labels gives them.
        const labelsOf = (el) => ("labels" in el ? indexOf(el).labelsOf.get(el) || [] : []);

        // Answers that hold while nothing is written: kept for the length of one survey only,
        // since what is shown may change with every field filled.
        let surveyMemo = null;
        const remembered = (table, key, make) => {
          if (!surveyMemo) return make();
          const answers = surveyMemo[table] || (surveyMemo[table] = new Map());
          if (!answers.has(key)) answers.set(key, make());
          return answers.get(key);
        };

        // The labels of a field: aria-labelledby, aria-label, its <label>s, the floating label of
        // its form field when it is that field's only control, its title.
        const labelTexts = (el) => remembered("labels", el, () => readLabelTexts(el));
        const readLabelTexts = (el) => {
          const doc = rootOf(el);
          const texts = [];
          // A widget labelled by its own shown choice ("Sila pilih", "China") has no label that way.
          for (const id of (el.getAttribute("aria-labelledby") || "").split(/\s+/).filter((i) => i)) {
            const node = doc.getElementById(id);
            if (node && !node.contains(el) && !el.contains(node)) texts.push(ownText(node));
          }
          if (el.getAttribute("aria-label")) texts.push(el.getAttribute("aria-label"));
          const labels = labelsOf(el);
          if (labels.length) {
            for (const l of labels) texts.push(ownText(l));
          } else if (el.id) {
            const l = indexOf(el).labelFor.get(el.id);
            if (l) texts.push(ownText(l));
          }
          const box = el.closest(
            "mat-form-field, .mat-mdc-form-field, .mat-form-field, .MuiFormControl-root, " +
              ".form-group, .form-field, .field",
          );
          if (box && candidateCount(box) === 1) {
            const l = box.querySelector(
              "mat-label, .mdc-floating-label, .mat-mdc-floating-label, .MuiFormLabel-root, .MuiInputLabel-root, label",
            );
            if (l && (!l.control || l.control === el)) texts.push(ownText(l));
          }
          if (el.getAttribute("title")) texts.push(el.getAttribute("title"));
          return [...new Set(texts.map((t) => t.replace(/\s+/g, " ").trim()).filter((t) => t))];
        };
        const nameTexts = (el) =>
          ["name", "id", "formcontrolname", "placeholder"]
            .map((a) => el.getAttribute(a) || "")
            .filter((t) => t.trim());

        // Where a field belongs, for the debug log: its name, else its label.
        const identOf = (el, twin) => {
          const name = el.getAttribute("name") || (twin && twin.getAttribute("name"));
          if (name) return name;
          const label = cleanLabel(labelTexts(el)[0] || (twin && labelTexts(twin)[0]));
          if (label) return label.length > 40 ? label.slice(0, 40) + "…" : label;
          return el.id || el.getAttribute("placeholder") || tagOf(el);
        };

        // The visible text just before a field in the document, when it is no other field's label
        // and no heading: a bare "Passport No." in a table cell. skip: a control whose labels count
        // as this field's own (its hidden twin, the radios of its group).
        const textBefore = (start, skip = () => false) => {
          const doc = start.ownerDocument;
          // Text, and pictures of text by their alt text.
          const walker = doc.createTreeWalker(doc.body, NodeFilter.SHOW_TEXT | NodeFilter.SHOW_ELEMENT, (n) =>
            n.nodeType === Node.TEXT_NODE || (tagOf(n) === "img" && n.getAttribute("alt"))
              ? NodeFilter.FILTER_ACCEPT
              : NodeFilter.FILTER_SKIP,
          );
          walker.currentNode = start;
          let steps = 0;
          for (let node = walker.previousNode(); node && steps < 400; node = walker.previousNode(), steps++) {
            const parent = node.nodeType === Node.TEXT_NODE ? node.parentElement : node;
            if (!parent || start.contains(node)) continue;
            // Blanks between elements first: most of the nodes passed over.
            const raw = (node.nodeType === Node.TEXT_NODE ? node.textContent : node.getAttribute("alt"))
              .replace(/\s+/g, " ")
              .trim();
            if (!raw) continue;
            if (parent.closest("script, style, noscript, template, option, select, textarea, [role='listbox']"))
              continue;
            if (parent.closest(comboSel)) continue;
            if (!isShown(parent) || isFiller(raw)) continue;
            if (parent.closest(headingSel)) return null;
            const label = parent.closest("label");
            if (label && label.control && label.control !== start && !skip(label.control)) return null;
            const named = parent.closest("[id]");
            if (named && named.id) {
              const user = indexOf(named).labelledBy.get(named.id);
              if (user && user !== start && !skip(user)) return null;
            }
            return raw.length > 80 ? null : raw;
          }
          return null;
        };

        // The heading of the section a field is in: the last heading before it whose parent holds
        // it. That is a child of the nearest of its ancestors that has a shown heading among the
        // children before the one that holds the field.
        const headingsBefore = (parent) =>
          remembered("headings", parent, () => {
            const before = new Map();
            let last = null;
            for (const child of parent.children) {
              before.set(child, last);
              if (child.matches(headingSel) && isShown(child)) last = child;
            }
            return before;
          });
        const headingParents = (doc) =>
          remembered("headingParents", doc, () => {
            const parents = new Set();
            for (const h of doc.querySelectorAll(headingSel)) parents.add(h.parentElement);
            return parents;
          });
        const sectionOf = (el) => {
          const parents = surveyMemo ? headingParents(el.ownerDocument) : null;
          for (let node = el; node.parentElement; node = node.parentElement) {
            if (parents && !parents.has(node.parentElement)) continue;
            const heading = headingsBefore(node.parentElement).get(node);
            if (heading) return heading;
          }
          return null;
        };
        const sectionAnalysis = (section) => remembered("sections", section, () => analyse(ownText(section), false));

        // The concept a level of evidence names. Several texts of one level are read apart, so that
        // no phrase runs from one into the next. A text naming both the given names and the surname
        // is one field for the whole name, in the order it names them.
        const nameConcepts = ["surname", "givenNames", "middleName", "fullName", "fullNameGivenFirst"];
        const decide = (analyses, source) => {
          let best = null;
          for (const strength of ["concept", "weak"]) {
            const found = [];
            for (const a of analyses) for (const h of a.hits) if (h.kind === strength) found.push({ a, h });
            if (found.length) {
              best = found;
              break;
            }
          }
          if (!best) return null;
          const keys = [...new Set(best.map((f) => f.h.owner))];
          const evidence = (f) => source + " " + quoted(f.a, f.h);
          if (keys.length === 1) return { concept: keys[0], evidence: evidence(best[0]) };
          // "Full name (first name and last name)": the order it asks for.
          if (keys.length === 2 && keys.includes("fullName") && keys.includes("fullNameGivenFirst")) {
            return {
              concept: "fullNameGivenFirst",
              evidence: evidence(best.find((f) => f.h.owner === "fullNameGivenFirst")),
            };
          }
          if (keys.every((k) => nameConcepts.includes(k)) && keys.includes("surname") && keys.includes("givenNames")) {
            const own = best.filter((f) => f.a === best[0].a);
            const at = (k) => Math.min(...own.filter((f) => f.h.owner === k).map((f) => f.h.start));
            if (own.length === best.length && Number.isFinite(at("surname")) && Number.isFinite(at("givenNames"))) {
              const givenFirst = at("givenNames") < at("surname");
              const order = givenFirst ? "given names first" : "surname first";
              return {
                concept: givenFirst ? "fullNameGivenFirst" : "fullName",
                evidence: source + " '" + best[0].a.text + "' (" + order + ")",
              };
            }
          }
          return {
            refused: "matches " + keys.map((k) => conceptName[k] || k).join(" and "),
            evidence: best.map(evidence).join(", "),
          };
        };

        // Something that rules a field out: a password, payment or captcha field, a search box, or
        // a field about someone else or the trip.
        const veto = (analyses, source) => {
          for (const kind of ["never", "other", "decoy"]) {
            for (const a of analyses) {
              const h = a.hits.find((x) => x.kind === kind);
              if (h) return { kind, why: h.owner, evidence: source + " " + quoted(a, h) };
            }
          }
          return null;
        };

        const acTokens = (el) =>
          (el.getAttribute("autocomplete") || "")
            .toLowerCase()
            .split(/\s+/)
            .filter((t) => t);

        // A select's options as day, month or year numbers or names.
        const partOfOptions = (el) => {
          if (!isSelectEl(el)) return null;
          const opts = Array.from(el.options).filter((o) => o.value !== "" && !o.disabled);
          if (!opts.length) return null;
          const nums = opts.map((o) => o.textContent.trim()).map((t) => (/^\d{1,4}$/.test(t) ? Number(t) : NaN));
          if (nums.every((n) => n >= 1900 && n <= 2100)) return "year";
          if (nums.every((n) => n >= 1 && n <= 31) && opts.length >= 28) return "day";
          if (nums.every((n) => n >= 1 && n <= 12) && opts.length === 12) return "month";
          const monthTexts = (words.months || []).map((names) => names.map(plain));
          if (opts.length === 12 && opts.every((o) => monthTexts.some((names) => names.includes(plain(o.textContent)))))
            return "month";
          return null;
        };

        const partOf = (el, texts, acPart) => {
          if (acPart) return acPart;
          const found = new Set();
          for (const [t, tokens] of texts) {
            const parts = partsIn(t, tokens);
            if (parts.size === 1) found.add([...parts][0]);
          }
          const byOptions = partOfOptions(el);
          if (byOptions) found.add(byOptions);
          return found.size === 1 ? [...found][0] : null;
        };

        const isConfirm = (texts) => texts.some(([t, tokens]) => confirms(t, tokens));

        // What a field is, from its evidence: { concept, part, confirm, evidence }, { refused },
        // { veto } or {} when it names nothing.
        const classify = (el, twin) => {
          const own = [el, twin].filter((x) => x);
          const labels = own.flatMap(labelTexts);
          const names = own.flatMap(nameTexts);
          const texts = [...labels.map((t) => [t, false]), ...names.map((t) => [t, true])];
          const result = { part: null, confirm: isConfirm(texts) };

          const tokens = own.flatMap(acTokens);
          if (kindOfInput(el) === "password" || tokens.some((t) => /password|one-time-code/.test(t)))
            return { ...result, veto: { kind: "never", why: "password", evidence: "a password field" } };
          if (tokens.some((t) => t.startsWith("cc-")))
            return { ...result, veto: { kind: "never", why: "payment", evidence: "autocomplete 'cc-'" } };
          if (kindOfInput(el) === "search" || el.getAttribute("role") === "searchbox")
            return { ...result, veto: { kind: "never", why: "search", evidence: "a search box" } };

          const levels = [
            ["label", labels.map((t) => analyse(t, false))],
            ["name token", names.map((t) => analyse(t, true))],
          ];
          for (const [source, analyses] of levels) {
            const v = veto(analyses, source);
            if (v) return { ...result, veto: v };
          }
          const section = sectionOf(el);
          if (section) {
            const a = sectionAnalysis(section);
            const h = a.hits.find((x) => x.kind === "other");
            if (h) return { ...result, veto: { kind: "other", why: h.owner, evidence: "section " + quoted(a, h) } };
          }

          for (const t of tokens) {
            const mapped = (words.autocomplete || {})[t];
            if (mapped) {
              return {
                ...result,
                concept: mapped[0],
                part: partOf(el, texts, mapped[1] || null),
                evidence: "autocomplete '" + t + "'",
              };
            }
          }
          for (const [source, analyses] of levels) {
            const d = decide(analyses, source);
            if (d) return { ...result, ...d, part: partOf(el, texts, null) };
          }
          const before = textBefore(el, (c) => c === twin);
          if (before) {
            const analyses = [analyse(before, false)];
            const v = veto(analyses, "text before");
            if (v) return { ...result, veto: v };
            const d = decide(analyses, "text before");
            const confirm = result.confirm || confirms(before, false);
            if (d) return { ...result, ...d, part: partOf(el, texts, null), confirm };
          }
          return { ...result, part: partOf(el, texts, null) };
        };

        // ---- The fields of the page

        const editableSel = "[contenteditable]:not([contenteditable='false'])";
        const candidateSel = "input, select, textarea, " + comboSel + ", " + editableSel;
        // What the current look at the page (a survey, one field's fill) knows of its elements.
        let sightCache = new Map();
        const hiddenNow = (el) => hiddenWhy(el, sightCache);

        // A field the user could fill: enabled, writable (a date field that only its picker writes
        // included), not part of a list popup or of a combobox host.
        const isFieldKind = (el) => {
          if (isInputEl(el)) {
            const type = kindOfInput(el);
            const notText = ["hidden", "submit", "button", "reset", "image", "checkbox", "radio", "range", "color"];
            if (notText.includes(type) || type === "file") return false;
          }
          if (isDisabled(el) || el.closest(listSel)) return false;
          if (!isInputEl(el) && !isSelectEl(el) && !isAreaEl(el)) {
            // A framework select: a host that is not inside another.
            if (el.parentElement && el.parentElement.closest(comboSel)) return false;
          } else if (el.parentElement && el.parentElement.closest(comboSel) && el.getAttribute("role") !== "combobox") {
            return false;
          }
          // A contenteditable box, not one of the parts inside it.
          if (el.matches(editableSel) && !isEditable(el)) return false;
          return true;
        };
        // ... and one a person can see.
        const isCandidate = (el) => isFieldKind(el) && !hiddenNow(el);
        const candidatesIn = (root) => Array.from(root.querySelectorAll(candidateSel)).filter(isCandidate);
        // During a survey each element is judged once.
        const isCandidateNow = (el) => remembered("candidate", el, () => isCandidate(el));
        const candidateCount = (box) =>
          remembered("candidates", box, () => {
            let n = 0;
            for (const el of box.querySelectorAll(candidateSel)) n += isCandidateNow(el) ? 1 : 0;
            return n;
          });

        // Radio buttons by group: a radiogroup element, else the name within its form.
        const radioGroupsIn = (doc) => {
          const groups = new Map();
          const formIndex = new Map(Array.from((doc.ownerDocument || doc).forms || []).map((f, i) => [f, i]));
          for (const r of doc.querySelectorAll('input[type="radio"]')) {
            if (isDisabled(r)) continue;
            const host = r.closest("label") || labelsOf(r)[0] || r.parentElement;
            if (!isShown(r) && !isShown(host)) continue;
            const box = r.closest('[role="radiogroup"], mat-radio-group');
            const form = r.form && formIndex.has(r.form) ? formIndex.get(r.form) : -1;
            const k = box || (r.name ? "name:" + r.name + ":" + form : r);
            if (!groups.has(k)) groups.set(k, { box, radios: [] });
            groups.get(k).radios.push(r);
          }
          return Array.from(groups.values());
        };

        const radioText = (r) => {
          const labels = labelsOf(r);
          if (labels.length) return ownText(labels[0]);
          if (r.getAttribute("aria-label")) return r.getAttribute("aria-label");
          const host = r.closest("mat-radio-button, .mat-mdc-radio-button, .MuiFormControlLabel-root");
          if (host) return host.textContent;
          const next = r.nextSibling;
          return next ? next.textContent : "";
        };

        // A radio group's labels: its radiogroup's accessible name, the legend of a fieldset that
        // holds only this group.
        const radioLabels = (group) => {
          const first = group.radios[0];
          const doc = first.ownerDocument;
          const labels = [];
          const box = group.box;
          if (box) {
            for (const id of (box.getAttribute("aria-labelledby") || "").split(/\s+/).filter((i) => i)) {
              const node = doc.getElementById(id);
              if (node) labels.push(ownText(node));
            }
            if (box.getAttribute("aria-label")) labels.push(box.getAttribute("aria-label"));
          }
          const fieldset = first.closest("fieldset");
          const legend = fieldset && fieldset.querySelector("legend");
          if (legend && remembered("radioGroups", fieldset, () => radioGroupsIn(fieldset).length) === 1)
            labels.push(ownText(legend));
          return labels.map((t) => t.replace(/\s+/g, " ").trim()).filter((t) => t);
        };

        const classifyGroup = (group) => {
          const first = group.radios[0];
          const labels = radioLabels(group);
          const names = [first.getAttribute("name") || ""].filter((t) => t);
          const texts = [...labels.map((t) => [t, false]), ...names.map((t) => [t, true])];
          const levels = [
            ["label", labels.map((t) => analyse(t, false))],
            ["name token", names.map((t) => analyse(t, true))],
          ];
          for (const [source, analyses] of levels) {
            const v = veto(analyses, source);
            if (v) return { veto: v };
          }
          const section = sectionOf(first);
          if (section) {
            const a = sectionAnalysis(section);
            const h = a.hits.find((x) => x.kind === "other");
            if (h) return { veto: { kind: "other", why: h.owner, evidence: "section " + quoted(a, h) } };
          }
          for (const [source, analyses] of levels) {
            const d = decide(analyses, source);
            if (d) return { ...d, confirm: isConfirm(texts) };
          }
          const own = new Set(group.radios);
          const hostOf = (r) => r.closest("label, mat-radio-button, .mat-mdc-radio-button") || r;
          const before = textBefore(hostOf(first), (c) => own.has(c));
          if (before) {
            const analyses = [analyse(before, false)];
            const v = veto(analyses, "text before");
            if (v) return { veto: v };
            const d = decide(analyses, "text before");
            if (d) return d;
          }
          return {};
        };

        // ---- Values

        const dateOf = (iso) => {
          const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(iso || "");
          return m ? { y: m[1], m: m[2], d: m[3] } : null;
        };
        const monthNames = (m) => (words.months || [])[Number(m) - 1] || [];

        // A date format written as day, month and year runs: "DD/MM/YYYY", "dd/MM/yyyy",
        // "YYYY-MM-DD", "DD-MMM-YYYY", "dd-M-yyyy". "MM" is the month's number; "MMM" its short
        // name, and so is a lone "M" beside lower-case runs, as date pickers write it ("dd-M-yyyy");
        // jQuery UI's "yy" is the whole year.
        const formatRe = /(?<![A-Za-z])([dDmMyY]{1,4})([\/\-. ])([dDmMyY]{1,4})\2([dDmMyY]{1,4})(?![A-Za-z])/;
        const parseFormat = (s, jqueryUi) => {
          const m = String(s || "").match(formatRe);
          if (!m) return null;
          const runs = [m[1], m[3], m[4]];
          const letters = runs.map((r) => r[0].toLowerCase());
          if (new Set(letters).size !== 3 || runs.some((r) => new Set(r.toLowerCase()).size !== 1)) return null;
          const lowerElsewhere = runs.some((r) => /[dy]/.test(r));
          const tokens = runs.map((r) => {
            const t = r[0].toLowerCase();
            if (t === "d") return { t: "d", pad: r.length >= 2 };
            if (t === "y") return { t: "y", digits: r.length >= 4 || (jqueryUi && r.length === 2) ? 4 : 2 };
            if (r.length === 3 || (r === "M" && lowerElsewhere)) return { t: "m", as: "short" };
            if (r.length === 4) return { t: "m", as: "long" };
            return { t: "m", as: r.length === 2 ? "num2" : "num" };
          });
          return { tokens, sep: m[2], text: m[0] };
        };
        // A pattern says the format only when it leaves no doubt: the year first, or a month name.
        const formatOfPattern = (pattern) => {
          const p = String(pattern || "");
          if (/^\^?\(?\\d\{4\}\)?([\/\-.])\(?\\d\{2\}\)?\1\(?\\d\{2\}\)?\$?$/.test(p))
            return parseFormat("yyyy" + p.match(/\\d\{4\}\)?(.)/)[1] + "mm" + p.match(/\\d\{4\}\)?(.)/)[1] + "dd");
          const named = p.match(/^\^?\\d\{2\}([\/\-. ])\[A-Za-z\]\{3\}\1\\d\{4\}\$?$/);
          if (named) return parseFormat("dd" + named[1] + "MMM" + named[1] + "yyyy");
          return null;
        };
        const formatOf = (el) => {
          const jq = /hasDatepicker/.test(el.className || "");
          const sources = [];
          for (const a of ["data-date-format", "data-format", "data-dateformat", "data-date-pattern"])
            if (el.hasAttribute(a)) sources.push(["data attribute " + a, el.getAttribute(a)]);
          sources.push(["placeholder", el.getAttribute("placeholder")]);
          for (const id of (el.getAttribute("aria-describedby") || "").split(/\s+/).filter((i) => i)) {
            const node = rootOf(el).getElementById(id);
            if (node) sources.push(["hint", node.textContent]);
          }
          for (const t of labelTexts(el)) sources.push(["label", t]);
          for (const [source, text] of sources) {
            const f = parseFormat(text, jq && source.startsWith("data"));
            if (f) return { ...f, source };
          }
          const byPattern = formatOfPattern(el.getAttribute("pattern"));
          return byPattern ? { ...byPattern, source: "pattern" } : null;
        };
        const writeDate = (iso, format) => {
          const d = dateOf(iso);
          if (!d) return "";
          return format.tokens
            .map((t) => {
              if (t.t === "d") return t.pad ? d.d : String(Number(d.d));
              if (t.t === "y") return t.digits === 4 ? d.y : d.y.slice(2);
              if (t.as === "short") return monthNames(d.m)[1] || "";
              if (t.as === "long") return monthNames(d.m)[0] || "";
              return t.as === "num2" ? d.m : String(Number(d.m));
            })
            .join(format.sep);
        };
        // One part of a date as a text field wants it: "DD" 07, "D" 7, "MMM" May, "YY" 90.
        const writePart = (iso, part, el) => {
          const d = dateOf(iso);
          if (!d) return "";
          const hint = (el.getAttribute("placeholder") || "").trim();
          const max = Number(el.getAttribute("maxlength")) || 0;
          if (part === "day") return /^d$/i.test(hint) ? String(Number(d.d)) : d.d;
          if (part === "year") return /^yy$/i.test(hint) || max === 2 ? d.y.slice(2) : d.y;
          if (/^m{3}$/i.test(hint)) return monthNames(d.m)[1] || "";
          return /^m$/i.test(hint) ? String(Number(d.m)) : d.m;
        };
        const partChoice = (iso, part) => {
          const d = dateOf(iso);
          if (!d) return null;
          const day = String(Number(d.d));
          if (part === "day") return { codes: [d.d, day], texts: [day, d.d], queries: [d.d] };
          if (part === "year") return { codes: [d.y], texts: [d.y], queries: [d.y] };
          return { codes: [d.m, String(Number(d.m))], texts: monthNames(d.m), queries: [monthNames(d.m)[0] || d.m] };
        };

        const dateConcepts = ["dateOfBirth", "issueDate", "expiryDate"];
        const countryConcepts = ["nationality", "issuingCountry"];

        // ---- Filling

        const isListField = (el) => isSelectEl(el) || (!isInputEl(el) && !isAreaEl(el) && !isEditable(el));
        const callingCodeOptions = (el) =>
          isSelectEl(el) && Array.from(el.options).filter((o) => /^\s*\+\d/.test(o.textContent)).length >= 2;

        // The calendars date pickers open, and the days they show with the date of each: jQuery
        // UI's cells, Bootstrap's (a UTC time), MUI's (a time), Material's and flatpickr's (a
        // written date). Only days from the 13th on that cannot be read as the month or the year.
        const calendarSel =
          "#ui-datepicker-div, .ui-datepicker, .datepicker-dropdown, .flatpickr-calendar.open, " +
          ".react-datepicker-popper, .mat-datepicker-content, .MuiPickersPopper-root";
        const telling = (date) =>
          date && date.d >= 13 && date.d <= 28 && date.d !== date.y % 100 && date.m !== date.y % 100 ? date : null;
        const shownDays = (doc) => {
          const days = [];
          const cells = doc.querySelectorAll(
            '[data-handler="selectDay"], td.day[data-date], [data-timestamp], .mat-calendar-body-cell[aria-label], ' +
              ".flatpickr-day[aria-label]",
          );
          const local = (t) => (isNaN(t) ? null : { y: t.getFullYear(), m: t.getMonth() + 1, d: t.getDate() });
          for (const cell of cells) {
            if (!isShown(cell)) continue;
            if (cell.matches(".disabled, .old, .new, .ui-state-disabled, .flatpickr-disabled, [aria-disabled='true']"))
              continue;
            let date = null;
            if (cell.hasAttribute("data-handler")) {
              date = {
                y: Number(cell.getAttribute("data-year")),
                m: Number(cell.getAttribute("data-month")) + 1,
                d: Number(cell.textContent.trim()),
              };
            } else if (cell.hasAttribute("data-date")) {
              const t = new Date(Number(cell.getAttribute("data-date")));
              date = isNaN(t) ? null : { y: t.getUTCFullYear(), m: t.getUTCMonth() + 1, d: t.getUTCDate() };
            } else if (cell.hasAttribute("data-timestamp")) {
              date = local(new Date(Number(cell.getAttribute("data-timestamp"))));
            } else {
              date = local(new Date(cell.getAttribute("aria-label")));
            }
            if (telling(date)) days.push({ cell, date });
          }
          return days;
        };

        // A date's format read off a text the picker wrote for a known date ("14/01/2027" for
        // the 14th of January 2027 is dd/mm/yyyy).
        const inferFormat = (text, date) => {
          const m = String(text || "")
            .trim()
            .match(/^([\p{L}\p{N}]+)([\/\-. ]+)([\p{L}\p{N}]+)\2([\p{L}\p{N}]+)$/u);
          if (!m) return null;
          const names = monthNames(date.m);
          const tokens = [m[1], m[3], m[4]].map((part) => {
            if (/^\d+$/.test(part)) {
              const n = Number(part);
              const two = part.length === 2;
              if (part.length === 4 && n === date.y) return { t: "y", digits: 4, run: "yyyy" };
              if (n === date.d) return { t: "d", pad: two, run: two ? "dd" : "d" };
              if (n === date.m) return { t: "m", as: two ? "num2" : "num", run: two ? "mm" : "m" };
              if (two && n === date.y % 100) return { t: "y", digits: 2, run: "yy" };
              return null;
            }
            if (names[0] && plain(part) === plain(names[0])) return { t: "m", as: "long", run: "MMMM" };
            if (names[1] && plain(part) === plain(names[1])) return { t: "m", as: "short", run: "MMM" };
            return null;
          });
          if (tokens.some((t) => !t) || new Set(tokens.map((t) => t.t)).size !== 3) return null;
          return { tokens, sep: m[2], text: tokens.map((t) => t.run).join(m[2]) };
        };

        // Closes the calendar a picker opened, as a person would: Escape, else a press beside it.
        const closePicker = async (el) => {
          const doc = el.ownerDocument;
          const open = () => Array.from(doc.querySelectorAll(calendarSel)).some(isShown);
          if (!open()) return;
          // Many close on blur, a moment later.
          key(el, "keydown", "Escape");
          if (await waitFor(() => !open(), 250)) return;
          const press = new MouseEvent("mousedown", { bubbles: true, cancelable: true, view: doc.defaultView });
          doc.body.dispatchEvent(press);
          await waitFor(() => !open(), 200);
        };

        // The button beside a field that opens its calendar (Material's toggle, Bootstrap's addon,
        // one named for a calendar or a date).
        const pickerToggleOf = (el) => {
          const box = el.closest(
            "mat-form-field, .mat-mdc-form-field, .mat-form-field, .MuiFormControl-root, .input-group",
          );
          if (!box) return null;
          const buttons = Array.from(
            box.querySelectorAll(
              "mat-datepicker-toggle button, .mat-datepicker-toggle button, .input-group-addon, " +
                "button[aria-label*='calendar' i], button[aria-label*='date' i]",
            ),
          );
          return buttons.find((b) => b !== el && isShown(b)) || null;
        };

        // The format of a picker that tells it nowhere on the page: one day chosen in its own
        // calendar (opened by focus, a click, else its toggle), and the text it wrote for that day
        // read. The field is emptied again when the format cannot be read off it.
        const probeFormat = async (el) => {
          const doc = el.ownerDocument;
          const before = el.value;
          const days = () => {
            const d = shownDays(doc);
            return d.length ? d : null;
          };
          focusField(el);
          let found = await waitFor(days, 600);
          if (!found) {
            click(el);
            found = await waitFor(days, 600);
          }
          const toggle = found ? null : pickerToggleOf(el);
          if (toggle) {
            click(toggle);
            found = await waitFor(days, 600);
          }
          if (!found) return null;
          const { cell, date } = found[0];
          click(cell.querySelector("a, button") || cell);
          const written = await waitFor(() => (el.value && el.value !== before ? el.value : null), 450);
          await closePicker(el);
          const format = written ? inferFormat(written, date) : null;
          if (written && !format) {
            setNativeValue(el, before);
            fire(el, "change");
          }
          return format;
        };

        // A date field in sections (DD, MM, YYYY), as React date-picker libraries draw it: once
        // focused it shows its mask, or selects one section of its text.
        const isSectioned = (el) => {
          const value = String(el.value || "");
          if (!value) return false;
          if (/^[\dDMY]+[\/\-. ]+[\dDMY]+[\/\-. ]+[\dDMY]+$/i.test(value) && /[DMY]/i.test(value)) return true;
          try {
            const start = el.selectionStart;
            const end = el.selectionEnd;
            return typeof start === "number" && end > start && end - start < value.length;
          } catch (e) {
            return false;
          }
        };

        // Writes a date into a text field: key by key, or into a sectioned field each section's
        // digits in turn, the field moving to the next section itself.
        const writeDateText = async (el, text, date) => {
          focusField(el);
          await settle();
          await settle();
          if (isSectioned(el)) {
            for (const t of date.format.tokens) {
              for (const ch of writeDate(date.iso, { tokens: [t], sep: "" })) {
                typeChar(el, ch);
                await settle();
              }
            }
            fire(el, "change");
            fire(el, "blur");
            const check = () => sameText(el.value, text);
            if (await waitFor(check, 450)) return { ok: true, note: "filled", check, how: "section by section" };
          }
          await typeText(el, text, true);
          const check = () => sameText(el.value, text);
          return { ok: check(), note: "filled", check };
        };

        // Writes a text field: typed key by key, or for a date field only its picker writes, set
        // as the picker sets it (the value through the element's own setter, then input, change —
        // which jQuery's handlers see too — and blur) and read back; the calendar it opened closed.
        const writeText = async (el, text, picker, date) => {
          if (isEditable(el)) return writeEditable(el, text);
          if (!picker && kindOfInput(el) !== "date") {
            if (date) return writeDateText(el, text, date);
            await typeText(el, text, true);
            const check = () => sameText(el.value, text);
            return { ok: check(), note: "filled", check };
          }
          focusField(el);
          setNativeValue(el, text);
          fire(el, "input");
          fire(el, "change");
          fire(el, "blur");
          await closePicker(el);
          await waitFor(() => el.value === text, 450);
          const check = () => el.value === text;
          return { ok: check(), note: check() ? "filled" : "not_kept", check };
        };

        const fillRadios = async (group, want) => {
          const options = group.radios.map((r) => optionInfo(r, radioText(r), [r.getAttribute("value")]));
          const pick = pickOption(options, want);
          if (!pick.option) return { ok: false, note: pick.reason };
          const radio = pick.option.el;
          click(radio.closest("label") || (radio.labels && radio.labels[0]) || radio);
          if (!radio.checked) {
            radio.checked = true;
            fire(radio, "input");
            fire(radio, "change");
          }
          await settle();
          const check = () => radio.checked;
          return { ok: check(), note: "filled", check };
        };

        // The text or the choice that a field of this concept takes; { refuse } when the profile
        // has none or the field cannot take it.
        const planFor = (f, page) => {
          const el = f.el;
          const c = f.concept;
          if (c === "middleName" && !values.middleName) return { skip: "the passport has no middle name" };
          if (c === "sex") {
            if (f.radios || isListField(el)) return { want: choices.sex };
            if (values.sex === "X") return { refuse: "no_option" };
            const short = Number(el.getAttribute("maxlength")) === 1;
            return { text: values.sex === "F" ? (short ? "F" : "Female") : short ? "M" : "Male" };
          }
          if (f.radios) return { refuse: "not_a_choice" };
          if (dateConcepts.includes(c)) {
            const iso = values[c];
            if (!iso) return { refuse: "no_value" };
            if (f.part) {
              if (isListField(el) || popsUpOptions(el)) return { want: partChoice(iso, f.part) };
              return { text: writePart(iso, f.part, el) };
            }
            if (isListField(el) || isEditable(el)) return { refuse: "not_a_date_field" };
            if (kindOfInput(el) === "date") return { text: iso, how: "type=date" };
            const format = formatOf(el);
            if (!format) return f.picker || isPickerInput(el) ? { probe: iso } : { refuse: "date_format_unknown" };
            return {
              text: writeDate(iso, format),
              date: { iso, format },
              how: format.source + " '" + format.text + "'",
            };
          }
          if (countryConcepts.includes(c)) {
            const country = countries[c] || {};
            if (!values[c]) return { refuse: "no_value" };
            if (isListField(el) || popsUpOptions(el)) return { want: choices[c] };
            const max = Number(el.getAttribute("maxlength")) || 0;
            if (max && max <= 3) return { text: country.alpha3 || values[c] };
            return { text: c === "nationality" ? country.demonym : country.name };
          }
          if (c === "phoneCountryCode" || (c === "phoneNumber" && callingCodeOptions(el))) {
            const code = values.phoneCountryCode;
            if (!code) return { refuse: "no_value" };
            if (isListField(el) || popsUpOptions(el)) return { want: choices.phoneCountryCode, as: "phoneCountryCode" };
            const plus = /^\s*\+/.test(el.getAttribute("placeholder") || el.value || "");
            return { text: (plus ? "+" : "") + code, as: "phoneCountryCode" };
          }
          let text;
          if (c === "givenNames") text = page.hasMiddle ? values.givenName : values.givenNames;
          else if (c === "phoneNumber") text = page.hasCallingCode ? values.phoneNumber : values.phone;
          else text = values[c];
          if (!text) return { refuse: "no_value" };
          if (isListField(el)) return { want: { codes: [text], texts: [text], queries: [text] } };
          return { text };
        };

        const rowKey = (f, plan) =>
          (plan.as || f.concept) +
          (f.part ? f.part[0].toUpperCase() + f.part.slice(1) : "") +
          (f.confirm && ["email", "passportNumber"].includes(f.concept) ? "Confirm" : "");

        const fillField = async (f, page) => {
          const plan = planFor(f, page);
          if (plan.skip) {
            say(f.ident + ": left empty, " + plan.skip);
            return;
          }
          const row = { key: rowKey(f, plan), ok: false, note: plan.refuse || "filled" };
          const target = f.radios ? f.host : f.el;
          const hidden = unreachableWhy(target, !f.radios);
          if (hidden) {
            say(f.ident + ": hidden — " + hidden);
            return;
          }
          if (plan.refuse) {
            out.push(row);
            noteField(row, target, null);
            row.label = labelOf(f) || row.label;
            say(f.ident + ": not filled, " + plan.refuse);
            return;
          }
          if (plan.probe) {
            const format = await probeFormat(f.el);
            if (!format) {
              row.note = "date_format_unknown";
              out.push(row);
              noteField(row, target, null);
              row.label = labelOf(f) || row.label;
              say(f.ident + ": not filled, its picker's format is nowhere on the page");
              return;
            }
            plan.text = writeDate(plan.probe, format);
            plan.date = { iso: plan.probe, format };
            plan.how = "its picker's own writing '" + format.text + "'";
          }
          let result;
          if (f.radios) result = await fillRadios(f, plan.want);
          else if (plan.want) result = await choose(f.el, plan.want);
          else result = await writeText(f.el, plan.text, f.picker, plan.date);
          if (plan.probe && result.ok !== true) {
            // Not the day the picker was shown to write.
            setNativeValue(f.el, "");
            fire(f.el, "input");
            fire(f.el, "change");
          }
          row.ok = result.ok === true;
          row.note = result.note;
          out.push(row);
          noteField(row, target, result.check);
          row.label = labelOf(f) || row.label;
          if (plan.how) say(f.ident + ": written as " + plan.how + (result.how ? ", " + result.how : ""));
          if (!row.ok) say(f.ident + ": not filled, " + result.note);
        };

        // The label of a group of fields: the legend or accessible name of the fieldset or group
        // that holds them and little else.
        const groupLabels = (els) => {
          const box = els[0].closest("fieldset, [role='group']");
          if (!box || !els.every((e) => box.contains(e)) || candidateCount(box) > els.length + 1) return [];
          const texts = [];
          const legend = box.querySelector("legend");
          if (legend) texts.push(ownText(legend));
          if (box.getAttribute("aria-label")) texts.push(box.getAttribute("aria-label"));
          for (const id of (box.getAttribute("aria-labelledby") || "").split(/\s+/).filter((i) => i)) {
            const node = box.ownerDocument.getElementById(id);
            if (node) texts.push(ownText(node));
          }
          return texts.filter((t) => t.trim());
        };

        // Day, month and year fields side by side make one date: the concept one of them names, or
        // the label of their group, or the text before the first.
        const joinDateParts = (fields) => {
          for (let i = 0; i < fields.length; i++) {
            if (!fields[i].part || fields[i].grouped || fields[i].veto || fields[i].radios) continue;
            const group = [fields[i]];
            for (let j = i + 1; j < fields.length && group.length < 3; j++) {
              const f = fields[j];
              if (!f.part || f.veto || f.radios || group.some((g) => g.part === f.part)) break;
              if (f.concept && !dateConcepts.includes(f.concept)) break;
              group.push(f);
            }
            if (group.length < 2 || (group[0].concept && !dateConcepts.includes(group[0].concept))) continue;
            const named = [...new Set(group.map((g) => g.concept).filter((c) => c))];
            let concept = named.length === 1 ? named[0] : null;
            let evidence = concept ? "its group's " + conceptName[concept] + " field" : null;
            let groupVeto = null;
            if (!named.length) {
              const labels = groupLabels(group.map((g) => g.el));
              const before = labels.length ? null : textBefore(group[0].el, (c) => group.some((g) => g.el === c));
              const analyses = (labels.length ? labels : before ? [before] : []).map((t) => analyse(t, false));
              const source = labels.length ? "group label" : "text before the group";
              groupVeto = veto(analyses, source);
              const d = groupVeto ? null : decide(analyses, source);
              if (d && d.concept && dateConcepts.includes(d.concept)) {
                concept = d.concept;
                evidence = d.evidence;
              }
            }
            for (const g of group) {
              g.grouped = true;
              if (groupVeto) {
                g.veto = groupVeto;
              } else if (named.length > 1) {
                g.refused = "its date fields name " + named.map((c) => conceptName[c]).join(" and ");
                g.concept = null;
              } else if (concept && !g.concept) {
                g.concept = concept;
                g.evidence = evidence;
              }
            }
          }
        };

        // The name of a field as the page shows it, for the user: its label, its hidden twin's label,
        // the text before it.
        const labelOf = (f) => {
          const own = f.radios ? [] : [f.el, f.twin].filter((x) => x).flatMap(labelTexts);
          const text = own[0] || (f.radios ? radioLabels(f)[0] : null) || textBefore(f.radios ? f.host : f.el);
          return text ? cleanLabel(text) : null;
        };

        const describe = (f) => {
          if (f.veto) return f.ident + " → not touched, " + f.veto.why + ": " + f.veto.evidence;
          if (f.refused) return f.ident + " → refused, " + f.refused + (f.evidence ? ": " + f.evidence : "");
          if (!f.concept) return f.ident + " → nothing: no passport words";
          const what =
            (conceptName[f.concept] || f.concept) +
            (f.part ? " (" + f.part + ")" : "") +
            (f.confirm && ["email", "passportNumber"].includes(f.concept) ? " (confirmation)" : "");
          return f.ident + " → " + what + ": " + f.evidence;
        };

        const maxPassportFields = 100;

        // Every field of the page not seen before, classified, in page order.
        const seen = new Set();
        // Fields and frames the debug log has called hidden.
        const named = new Set();
        let surveyMs = 0;
        const survey = () => {
          const start = performance.now();
          surveyMemo = {};
          wordsMemo = new Map();
          try {
            return surveyFields();
          } finally {
            surveyMemo = null;
            wordsMemo = null;
            surveyMs += performance.now() - start;
          }
        };
        const surveyFields = () => {
          const fields = [];
          sightCache = new Map();
          for (const doc of documentsOf()) {
            const items = [];
            if (input.debug === true) {
              for (const el of doc.querySelectorAll(candidateSel)) {
                if (seen.has(el) || named.has(el) || !isFieldKind(el)) continue;
                const why = hiddenNow(el);
                if (!why) continue;
                named.add(el);
                say(identOf(el, null) + ": hidden — " + why);
              }
              for (const frame of doc.querySelectorAll("iframe, frame")) {
                const why = !named.has(frame) && hiddenWhy(frame, sightCache, false);
                named.add(frame);
                if (why) say(describeEl(frame) + ": hidden frame — " + why);
              }
            }
            // Fields seen in an earlier round are not judged again.
            for (const el of doc.querySelectorAll(candidateSel)) {
              if (seen.has(el) || !isCandidateNow(el)) continue;
              seen.add(el);
              const twin = twinOf(el);
              const f = { el, twin, ident: identOf(el, twin), ...classify(el, twin) };
              const readOnly = isReadOnly(el);
              // An empty read-only field named a date is one its picker writes.
              f.picker =
                readOnly &&
                (isPickerInput(el) ||
                  (isInputEl(el) && dateConcepts.includes(f.concept) && !f.part && !String(el.value).trim()));
              if (readOnly && !f.picker) {
                f.veto = { kind: "never", why: "read-only", evidence: "the page keeps it" };
              } else if (f.picker && f.concept && !dateConcepts.includes(f.concept)) {
                f.veto = { kind: "never", why: "read-only", evidence: "only its picker writes it" };
              }
              items.push(f);
            }
            for (const group of radioGroupsIn(doc)) {
              if (group.radios.some((r) => seen.has(r))) continue;
              group.radios.forEach((r) => seen.add(r));
              const first = group.radios[0];
              const host = group.box || first.closest("fieldset") || first.parentElement;
              const f = {
                el: first,
                radios: group.radios,
                box: group.box,
                host,
                ident: first.getAttribute("name") || identOf(host, null),
                ...classifyGroup(group),
              };
              if (f.concept && f.concept !== "sex") {
                f.refused = "radio buttons for " + (conceptName[f.concept] || f.concept);
                f.concept = null;
              }
              items.push(f);
            }
            // In page order, by the place of each field among the page's fields: comparing two nodes'
            // positions walks their siblings.
            const rank = new Map();
            for (const el of doc.querySelectorAll(candidateSel + ', input[type="radio"]')) rank.set(el, rank.size);
            items.sort((a, b) => rank.get(a.el) - rank.get(b.el));
            joinDateParts(items);
            fields.push(...items);
          }
          return fields;
        };

        // ---- Frames of other origins: their forms are filled by our script in their own isolated
        // world. Each visible one is asked, over a port of its own, which passport fields it has;
        // only one that has some is sent the values. The session key opens the conversation and
        // is never sent on; frames that do not answer are left.
        const sessionKey = {{frameKey}};
        const otherOriginFrames = () => {
          const frames = [];
          for (const doc of documentsOf()) {
            for (const frame of doc.querySelectorAll("iframe, frame")) {
              let readable = false;
              try {
                readable = !!frame.contentDocument;
              } catch (e) {}
              if (readable || !frame.contentWindow) continue;
              // The frame itself passes the test a field does in its page.
              if (isConcealed(frame) || hiddenWhy(frame, new Map(), false)) continue;
              try {
                const url = new URL(frame.getAttribute("src") || "", frame.ownerDocument.baseURI);
                if (url.protocol === "http:" || url.protocol === "https:") frames.push({ frame, origin: url.origin });
              } catch (e) {}
            }
          }
          return frames;
        };
        // A conversation with one frame: the first message goes to exactly its origin (a frame
        // that has moved elsewhere gets nothing); answers come back on the port, by kind.
        const talkTo = (frame, origin) => {
          const channel = new MessageChannel();
          const waiting = new Map();
          channel.port1.onmessage = (m) => {
            const data = m.data && typeof m.data === "object" ? m.data : {};
            const answer = waiting.get(data.kind);
            if (answer) answer(data);
          };
          const next = (kind, ms) =>
            new Promise((resolve) => {
              const timer = setTimeout(() => {
                waiting.delete(kind);
                resolve(null);
              }, ms);
              waiting.set(kind, (data) => {
                clearTimeout(timer);
                waiting.delete(kind);
                resolve(data);
              });
            });
          const ready = next("ready", 1500);
          frame.contentWindow.postMessage({ kelmorFrameFill: sessionKey }, origin, [channel.port2]);
          return {
            ready,
            ask: (kind, payload, ms) => {
              const answer = next(kind, ms);
              channel.port1.postMessage({ kind, input: payload });
              return answer;
            },
            stop: (reason) => channel.port1.postMessage({ kind: "stop", reason }),
            close: () => channel.port1.close(),
          };
        };
        const frameRequiredLeft = [];
        // The frames that left fields for the person, with what the summary bar asks them for.
        const frameNotes = [];
        const fillOtherOrigins = async () => {
          // Every frame is greeted at once: one that never answers (scripts off in a sandbox)
          // costs the run one wait, not one each.
          const links = otherOriginFrames().map(({ frame, origin }) => ({ frame, origin, link: talkTo(frame, origin) }));
          const hellos = await Promise.all(links.map(({ link }) => link.ready));
          for (const [i, { frame, origin, link }] of links.entries()) {
            const hello = hellos[i];
            if (!hello) {
              say("frame " + origin + ": no answer, left");
              link.close();
              continue;
            }
            const host = String(hello.host || new URL(origin).host);
            const surveyed = await link.ask("survey", { words }, 5000);
            const concepts = (surveyed && surveyed.answer && surveyed.answer.concepts) || [];
            if (!Array.isArray(concepts) || !concepts.length) {
              say("frame " + host + ": no passport fields, sent nothing");
              link.close();
              continue;
            }
            // While the frame fills, this run makes no pause of its own: its stop is watched for
            // and passed on, so a cancelled, timed-out or interrupted run ends in the frame too.
            const filling = link.ask("fill", { values, choices, countries, words, debug: input.debug }, 60000);
            const watch = setInterval(() => {
              if (runHandle.stop) link.stop(runHandle.stop);
            }, 100);
            let done;
            try {
              done = await filling;
            } finally {
              clearInterval(watch);
            }
            if (runHandle.stop) {
              link.close();
              throw new Error("stopped: " + runHandle.stop);
            }
            const answer = (done && done.answer) || {};
            const note = { frame, link, fields: [], required: [] };
            if (done && done.error) say("frame " + host + ": stopped, " + done.error);
            for (const r of Array.isArray(answer.rows) ? answer.rows : []) {
              if (!r || typeof r.key !== "string") continue;
              if (r.key.startsWith("_debug")) {
                say(host + ": " + String(r.note));
                continue;
              }
              const label = (typeof r.label === "string" && r.label ? r.label + " " : "") + "(" + host + ")";
              const row = { key: r.key, ok: r.ok === true, note: String(r.note || ""), label };
              if (!row.ok && typeof r.mark === "string") {
                row.mark = "k" + frameNotes.length + "/" + r.mark;
                note.fields.push([row.mark, { mark: r.mark }]);
              }
              out.push(row);
            }
            for (const l of Array.isArray(answer.requiredLeft) ? answer.requiredLeft : []) {
              const name = String(l) + " (" + host + ")";
              frameRequiredLeft.push(name);
              note.required.push([name, { name: String(l) }]);
            }
            if (note.fields.length || note.required.length) frameNotes.push(note);
            else link.close();
          }
        };

        // Whatever happens to the form while it is filled, it is not sent, in no frame.
        const holdSubmit = (ev) => {
          ev.preventDefault();
          ev.stopImmediatePropagation();
        };
        const held = documentsOf()
          .map((doc) => doc.defaultView)
          .filter((view) => view);
        held.forEach((view) => view.addEventListener("submit", holdSubmit, true));
        try {
          let fields = survey();
          // A frame's run asked only what it has.
          if (input.surveyOnly === true)
            return { concepts: fields.filter((f) => f.concept && !f.veto).map((f) => f.concept) };
          const all = [];
          // Fields that a choice brings up are filled in a second round.
          for (let round = 0; round < 3 && fields.length; round++) {
            all.push(...fields);
            // A traveller's form asks for tens of passport details; a page that asks for far more
            // is no such form (or one built to take the passport many times over).
            const asked = all.filter((f) => !f.veto && (f.concept || f.refused)).length;
            if (asked > maxPassportFields) {
              say(asked + " fields ask for passport details: refused, no traveller's form has that many");
              return { rows: out, requiredLeft: [], implausible: asked, surveyMs };
            }
            const page = {
              hasMiddle: all.some((f) => f.concept === "middleName" && !f.veto),
              hasCallingCode: all.some(
                (f) =>
                  !f.veto &&
                  (f.concept === "phoneCountryCode" || (f.concept === "phoneNumber" && callingCodeOptions(f.el))),
              ),
            };
            for (const f of fields) {
              say(describe(f));
              sightCache = new Map();
              if (f.veto || !f.concept) {
                // A passport field that the page keeps read-only and empty is left to the person.
                const keptEmpty = f.veto && f.veto.why === "read-only" && f.concept && !f.radios && isEmpty(f.el);
                if ((f.refused || keptEmpty) && !unreachableWhy(f.radios ? f.host : f.el, !f.radios)) {
                  const row = f.refused
                    ? { key: "unclear", ok: false, note: "refused: " + f.refused }
                    : { key: f.concept, ok: false, note: "read_only" };
                  out.push(row);
                  noteField(row, f.radios ? f.host : f.el, null);
                  row.label = labelOf(f) || row.label;
                }
                continue;
              }
              await fillField(f, page);
            }
            await settle();
            fields = survey();
          }
          if (sessionKey && window === window.top) await fillOtherOrigins();
          if (!out.some((r) => !r.key.startsWith("_debug"))) {
            say("nothing to fill here");
            return { rows: out, requiredLeft: [], surveyMs };
          }
          window.scrollTo(0, 0);
          // A required field is named as the page shows it: its label, else the text before it.
          const nameOf = (el) => {
            const text = labelTexts(el)[0] || (twinOf(el) && labelTexts(twinOf(el))[0]) || textBefore(el);
            return (text && cleanLabel(text)) || fieldLabel(el);
          };
          const answer = await finishRun(out, { documents: documentsOf(), label: nameOf, dropRemoved: true, say });
          answer.requiredLeft.push(...frameRequiredLeft);
          const book = window.__kelmorNeedsYou;
          for (const { frame, link, fields, required } of frameNotes) {
            book.frames.push(link);
            for (const [mark, want] of fields) book.fields.set(mark, { frame, link, want });
            for (const [name, want] of required)
              if (!book.required.has(name)) book.required.set(name, { frame, link, want });
          }
          // How long the page took to be read, for the benchmark.
          answer.surveyMs = surveyMs;
          return answer;
        } finally {
          held.forEach((view) => view.removeEventListener("submit", holdSubmit, true));
          if (indexWatch) indexWatch.disconnect();
        }
      })();
