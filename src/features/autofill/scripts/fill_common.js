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

        // ---- What a person can see and reach. A field is filled only when it passes: pages hide
        // fields in many ways (transparent, tiny, clipped, covered, off the page, white on white) to
        // collect what a fill would put in them.

        // The parent in the rendered tree: through a slot, or from a shadow root to its host.
        const flatParent = (node) => {
          const parent = node.parentElement;
          if (parent) return parent.shadowRoot && node.assignedSlot ? node.assignedSlot : parent;
          return (node.parentNode && node.parentNode.host) || null;
        };
        // "div.overlay", "input#passNo": how the debug log names an element.
        const describeEl = (el) => {
          const tag = (el.tagName || "").toLowerCase();
          if (el.id) return tag + "#" + el.id;
          const cls = typeof el.className === "string" ? el.className.trim().split(/\s+/)[0] : "";
          return cls ? tag + "." + cls : tag;
        };
        const parseColor = (text) => {
          const m = /rgba?\(([^)]+)\)/.exec(text || "");
          if (!m) return null;
          const p = m[1].split(/[\s,/]+/).filter((x) => x).map(Number);
          return { r: p[0], g: p[1], b: p[2], a: p.length > 3 ? p[3] : 1 };
        };
        const over = (top, below) => ({
          r: top.r * top.a + below.r * (1 - top.a),
          g: top.g * top.a + below.g * (1 - top.a),
          b: top.b * top.a + below.b * (1 - top.a),
          a: 1,
        });
        const luminance = (c) => {
          const ch = (v) => {
            const s = v / 255;
            return s <= 0.03928 ? s / 12.92 : Math.pow((s + 0.055) / 1.055, 2.4);
          };
          return 0.2126 * ch(c.r) + 0.7152 * ch(c.g) + 0.0722 * ch(c.b);
        };
        // The product of the opacity() functions of a filter ("opacity(0)", "opacity(30%)").
        const filterOpacity = (filter) => {
          let product = 1;
          if (!filter || filter === "none") return product;
          for (const m of filter.matchAll(/opacity\(\s*([\d.]+)(%?)\s*\)/g)) product *= Number(m[1]) / (m[2] ? 100 : 1);
          return product;
        };

        // The box a clip-path leaves of a border box r, as far as its shape can be told: an inset, a
        // polygon, a circle or an ellipse; a reference to a shape elsewhere leaves nothing.
        const clipPathBox = (clipPath, r) => {
          const m = /^(\w+)\((.*)\)/.exec(clipPath.trim());
          if (!m) return null;
          const len = (v, size) => (/%$/.test(v) ? (parseFloat(v) / 100) * size : parseFloat(v) || 0);
          const args = m[2].split(/\s+round\s+/)[0].trim();
          if (m[1] === "url") return { l: 0, t: 0, r: 0, b: 0 };
          if (m[1] === "inset") {
            const v = args.split(/\s+/);
            const [t, rt, b, l] = [v[0], v[1] ?? v[0], v[2] ?? v[0], v[3] ?? v[1] ?? v[0]];
            return {
              l: r.left + len(l, r.width),
              t: r.top + len(t, r.height),
              r: r.right - len(rt, r.width),
              b: r.bottom - len(b, r.height),
            };
          }
          if (m[1] === "polygon") {
            const points = args.replace(/^(nonzero|evenodd)\s*,/, "").split(",").map((p) => p.trim().split(/\s+/));
            const xs = points.map((p) => r.left + len(p[0], r.width));
            const ys = points.map((p) => r.top + len(p[1], r.height));
            return { l: Math.min(...xs), t: Math.min(...ys), r: Math.max(...xs), b: Math.max(...ys) };
          }
          if (m[1] === "circle" || m[1] === "ellipse") {
            const [radii] = args.split(/\s+at\s+/);
            const v = radii.trim().split(/\s+/).filter((x) => x);
            if (!v.length || v.some((x) => !/^[\d.]+(px|%)?$/.test(x))) return null;
            const diag = Math.sqrt((r.width * r.width + r.height * r.height) / 2);
            const rx = m[1] === "circle" ? len(v[0], diag) : len(v[0], r.width);
            const ry = m[1] === "circle" ? rx : len(v[1] ?? v[0], r.height);
            const cx = r.left + r.width / 2;
            const cy = r.top + r.height / 2;
            return { l: cx - rx, t: cy - ry, r: cx + rx, b: cy + ry };
          }
          return null;
        };
        const clipsOverflow = (v) => v !== "visible";
        const scrolls = (v) => v === "auto" || v === "scroll" || v === "overlay";

        // What this pass knows of an element: its computed style, and once asked what its ancestors
        // do to it (reach) and to what it holds (content), and the colour behind its text (behind).
        // One pass (a survey) shares them, so each ancestor is judged once, however many fields it
        // holds.
        const sightOf = (node, cache) => {
          let s = cache.get(node);
          if (!s) {
            s = { cs: (node.ownerDocument.defaultView || window).getComputedStyle(node) };
            cache.set(node, s);
          }
          return s;
        };

        // A clip is the box left by every cut so far, with the reason of the last cut and the clip
        // it narrowed, so that the cut that hides a field can be named.
        const noClip = { box: { l: -Infinity, t: -Infinity, r: Infinity, b: Infinity }, by: null, up: null };
        const meet = (a, b) => ({
          l: Math.max(a.l, b.l),
          t: Math.max(a.t, b.t),
          r: Math.min(a.r, b.r),
          b: Math.min(a.b, b.b),
        });
        const narrow = (box) => box.r - box.l < 8 || box.b - box.t < 8;
        const cutBy = (clip, by, box) => ({ box: meet(clip.box, box), by, up: clip });

        // What a node cuts from itself and all it holds, however positioned: its clip-path, and its
        // clip when it is positioned absolutely.
        const ownCuts = (node, cs, self) => {
          const cuts = [];
          const of = self ? "" : " of " + describeEl(node);
          if (cs.clipPath && cs.clipPath !== "none") {
            const box = clipPathBox(cs.clipPath, node.getBoundingClientRect());
            if (box) cuts.push({ box, by: "clipped (clip-path" + of + ")" });
          }
          const pos = cs.position;
          if ((pos === "absolute" || pos === "fixed") && cs.clip !== "auto") {
            const m = /rect\(([^)]*)\)/.exec(cs.clip);
            if (m) {
              const r = node.getBoundingClientRect();
              const [t, rt, b, l] = m[1].split(/[\s,]+/).map((v) => (v === "auto" ? null : parseFloat(v)));
              cuts.push({
                box: {
                  t: t === null ? r.top : r.top + t,
                  r: rt === null ? r.right : r.left + rt,
                  b: b === null ? r.bottom : r.top + b,
                  l: l === null ? r.left : r.left + l,
                },
                by: "clipped (clip" + of + ")",
              });
            }
          }
          return cuts;
        };

        // What node's ancestors do to its own box: { opacity, why, clip, pinned }. An absolute box
        // escapes the overflow of ancestors below its containing block, a fixed one that of all but
        // a transformed one (and then stays in the window: pinned); opacity, clip-path and
        // content-visibility reach it wherever it is.
        const reachOf = (node, cache) => {
          const s = sightOf(node, cache);
          if (s.reach) return s.reach;
          const parent = flatParent(node);
          const pos = s.cs.position;
          if (!parent) {
            s.reach = { opacity: 1, why: null, clip: noClip, pinned: false };
          } else if (pos === "absolute" || pos === "fixed") {
            const inner = contentOf(parent, cache);
            const holds = (cs) =>
              pos === "absolute"
                ? cs.position !== "static" || cs.transform !== "none"
                : cs.transform !== "none" || cs.filter !== "none";
            let block = parent;
            while (block && !holds(sightOf(block, cache).cs)) block = flatParent(block);
            const outer = block ? contentOf(block, cache) : null;
            let clip = outer ? outer.clip : noClip;
            for (let m = parent; m && m !== block; m = flatParent(m))
              for (const cut of ownCuts(m, sightOf(m, cache).cs, false)) clip = cutBy(clip, cut.by, cut.box);
            s.reach = { opacity: inner.opacity, why: inner.why, clip, pinned: outer ? outer.pinned : pos === "fixed" };
          } else {
            s.reach = contentOf(parent, cache);
          }
          return s.reach;
        };

        // What a box in the flow of node is subject to: node's ancestors, node's opacity, cuts and
        // overflow (the window's own scrolling aside), its content-visibility.
        const contentOf = (node, cache) => {
          const s = sightOf(node, cache);
          if (s.content) return s.content;
          const cs = s.cs;
          const up = reachOf(node, cache);
          const opacity = up.opacity * Number(cs.opacity) * filterOpacity(cs.filter);
          let why = up.why;
          if (!why && opacity < 0.1) why = "transparent (" + describeEl(node) + ")";
          if (!why && cs.contentVisibility === "hidden") why = "content-visibility hidden (" + describeEl(node) + ")";
          let clip = up.clip;
          for (const cut of ownCuts(node, cs, false)) clip = cutBy(clip, cut.by, cut.box);
          const doc = node.ownerDocument;
          if (node !== doc.documentElement && node !== doc.body && cs.overflow !== "visible") {
            const ox = cs.overflowX;
            const oy = cs.overflowY;
            const r = node.getBoundingClientRect();
            const left = r.left + node.clientLeft;
            const top = r.top + node.clientTop;
            const box = { l: -Infinity, t: -Infinity, r: Infinity, b: Infinity };
            // A box the user scrolls reaches as far as its content; one that does not, its own size.
            if (clipsOverflow(ox)) {
              box.l = scrolls(ox) ? left - node.scrollLeft : left;
              box.r = scrolls(ox) ? box.l + node.scrollWidth : left + node.clientWidth;
            }
            if (clipsOverflow(oy)) {
              box.t = scrolls(oy) ? top - node.scrollTop : top;
              box.b = scrolls(oy) ? box.t + node.scrollHeight : top + node.clientHeight;
            }
            clip = cutBy(clip, "clipped by " + describeEl(node), box);
          }
          s.content = { opacity, why, clip, pinned: up.pinned };
          return s.content;
        };

        // The colour behind what node holds, composed over the white of the page; null where a
        // picture lies behind, which cannot be judged.
        const white = { r: 255, g: 255, b: 255, a: 1 };
        const behindOf = (node, cache) => {
          if (!node) return white;
          const s = sightOf(node, cache);
          if (s.behind !== undefined) return s.behind;
          const cs = s.cs;
          if (cs.backgroundImage && cs.backgroundImage !== "none") {
            s.behind = null;
          } else {
            const c = parseColor(cs.backgroundColor);
            const under = c && c.a >= 0.99 ? white : behindOf(flatParent(node), cache);
            s.behind = under && c && c.a > 0 ? over(c, under) : under;
          }
          return s.behind;
        };

        // Where the window's scrolling reaches, in the window's coordinates: a fixed box only the
        // window itself, anything else where the page scrolls to (never above or left of its start).
        const scrollReach = (doc, cache) => {
          let r = cache.get(doc);
          if (r) return r;
          const view = doc.defaultView || window;
          const root = doc.documentElement;
          const scroller = doc.scrollingElement || root;
          const rootStyle = sightOf(root, cache).cs;
          const bodyStyle = doc.body ? sightOf(doc.body, cache).cs : rootStyle;
          const stuck = (axis) => {
            const v = rootStyle[axis] !== "visible" ? rootStyle[axis] : bodyStyle[axis];
            return v === "hidden" || v === "clip";
          };
          const w = view.innerWidth;
          const h = view.innerHeight;
          const pinned = { l: 0, t: 0, r: w, b: h };
          const free = { l: -scroller.scrollLeft, t: -scroller.scrollTop };
          free.r = free.l + Math.max(scroller.scrollWidth, w);
          free.b = free.t + Math.max(scroller.scrollHeight, h);
          if (stuck("overflowX")) [free.l, free.r] = [0, w];
          if (stuck("overflowY")) [free.t, free.b] = [0, h];
          r = { pinned, free };
          cache.set(doc, r);
          return r;
        };

        // Why a person could not see el where it stands, without moving anything; null when nothing
        // hides it. field: el shows text of its own (an input, a select, a text area), so its text
        // must show too. cache: what this pass knows (shared by the fields of one survey).
        const hiddenWhy = (el, cache = new Map(), field = true) => {
          if (!el || !el.isConnected) return "not in the page";
          const cs = sightOf(el, cache).cs;
          const rect = el.getBoundingClientRect();
          if (cs.display === "none" || (!rect.width && !rect.height && !el.getClientRects().length))
            return "not displayed";
          if (cs.visibility !== "visible") return "visibility " + cs.visibility;
          const marks = "[aria-hidden='true'], [inert], [hidden], details";
          for (let n = el.closest(marks); n; n = n.parentElement && n.parentElement.closest(marks)) {
            if (n.getAttribute("aria-hidden") === "true") return "hidden from assistive technology";
            if (n.hasAttribute("inert")) return "inert";
            if (n.hasAttribute("hidden"))
              return n.getAttribute("hidden") === "until-found" ? "hidden until found" : "hidden";
            const summary = n.querySelector(":scope > summary");
            if (!n.open && !(summary && summary.contains(el))) return "inside a closed " + describeEl(n);
          }
          // What an ancestor does first: content-visibility leaves its content a stale box.
          const reach = reachOf(el, cache);
          if (reach.why) return reach.why;
          if (rect.width < 8 || rect.height < 8)
            return "too small (" + Math.round(rect.width) + "×" + Math.round(rect.height) + " px)";
          if (reach.opacity * Number(cs.opacity) * filterOpacity(cs.filter) < 0.1) return "transparent";
          const own = { l: rect.left, t: rect.top, r: rect.right, b: rect.bottom };
          for (const cut of ownCuts(el, cs, true)) if (narrow(meet(own, cut.box))) return cut.by;
          if (narrow(meet(own, reach.clip.box))) {
            let c = reach.clip;
            while (c.up && narrow(meet(own, c.up.box))) c = c.up;
            return c.by;
          }
          const scroll = scrollReach(el.ownerDocument, cache);
          const within = reach.pinned ? scroll.pinned : scroll.free;
          if (narrow(meet(meet(own, reach.clip.box), within))) return "off the page";

          if (!field) return null;
          if (!(parseFloat(cs.fontSize) >= 6)) return "text too small (font-size " + cs.fontSize + ")";
          // The text against what lies behind it.
          const behind = behindOf(el, cache);
          const ink = parseColor(cs.webkitTextFillColor || cs.color);
          if (behind && ink) {
            const text = over(ink, behind);
            const [light, dark] = [luminance(text), luminance(behind)].sort((a, b) => b - a);
            if ((light + 0.05) / (dark + 0.05) < 1.25) return "text the colour of its background";
          }
          return null;
        };

        // Whether el is what lies on top at its own points (its centre and four points just inside its
        // corners), once scrolled into view as a person would scroll to it. Answers why not, or null.
        const coveredWhy = (el) => {
          const view = el.ownerDocument.defaultView || window;
          try {
            el.scrollIntoView({ block: "center", inline: "nearest" });
          } catch (e) {}
          const r = el.getBoundingClientRect();
          const l = Math.max(r.left, 0);
          const t = Math.max(r.top, 0);
          const rt = Math.min(r.right, view.innerWidth);
          const b = Math.min(r.bottom, view.innerHeight);
          if (rt - l < 1 || b - t < 1) return "off the page";
          const dx = Math.min(3, (rt - l) / 4);
          const dy = Math.min(3, (b - t) / 4);
          const points = [
            [(l + rt) / 2, (t + b) / 2],
            [l + dx, t + dy],
            [rt - dx, t + dy],
            [l + dx, b - dy],
            [rt - dx, b - dy],
          ];
          const root = el.getRootNode();
          const hitter = typeof root.elementsFromPoint === "function" ? root : el.ownerDocument;
          for (const [x, y] of points) {
            const top = hitter.elementsFromPoint(x, y)[0];
            if (!top) return "off the page";
            if (top === el || el.contains(top)) continue;
            // A label laid over its own field (a floating label) hands the click on to it.
            if (isKind(top, "HTMLLabelElement") && top.control === el) continue;
            if (!top.contains(el)) return "covered by " + describeEl(top);
            for (let node = el; node && node !== top; node = flatParent(node)) {
              const clipPath = (node.ownerDocument.defaultView || window).getComputedStyle(node).clipPath;
              if (clipPath && clipPath !== "none")
                return "clipped (clip-path" + (node === el ? "" : " of " + describeEl(node)) + ")";
            }
            return "behind " + describeEl(top);
          }
          return null;
        };

        // Why a person could not see and reach el now, the frames it sits in included (each frame
        // must itself be seen in its parent); null when they can. Scrolls el into view. field: as for
        // hiddenWhy (false for what is clicked rather than typed into: a radio button's label).
        const unreachableWhy = (el, field = true) => {
          const own = hiddenWhy(el, new Map(), field);
          if (own) return own;
          for (let view = el.ownerDocument.defaultView; view; ) {
            let frame = null;
            try {
              frame = view.frameElement;
            } catch (e) {}
            if (!frame) break;
            const why = hiddenWhy(frame, new Map(), false) || coveredWhy(frame);
            if (why) return "in a hidden frame (" + describeEl(frame) + ": " + why + ")";
            view = frame.ownerDocument.defaultView;
          }
          return coveredWhy(el);
        };

        const fire = (el, type) => el.dispatchEvent(new Event(type, { bubbles: true }));
        // Keys and pointer events cross shadow roots (composed), as the browser's do.
        const key = (el, type, k) =>
          el.dispatchEvent(new KeyboardEvent(type, { key: k, bubbles: true, cancelable: true, composed: true }));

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
              el.dispatchEvent(new MouseEvent(type, { bubbles: true, cancelable: true, composed: true, view }));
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

        // Focuses a field so that its own focus handlers run: a page whose window does not have the
        // focus (a view in the background) moves its active element but sends no focus events, and
        // date pickers and sectioned fields open only on them.
        const focusField = (el) => {
          const doc = el.ownerDocument;
          const root = el.getRootNode();
          if ((root.activeElement || doc.activeElement) === el) return;
          let focused = false;
          const seen = () => (focused = true);
          el.addEventListener("focus", seen, true);
          el.focus();
          el.removeEventListener("focus", seen, true);
          if (focused) return;
          el.dispatchEvent(new FocusEvent("focus", { composed: true }));
          el.dispatchEvent(new FocusEvent("focusin", { bubbles: true, composed: true }));
        };

        // One key as a keyboard gives it: keydown, keypress, beforeinput, then the character put in
        // place of the selection (at the caret) and "input", then keyup. A page that takes the key
        // itself (a mask, a sectioned date field) cancels one of the first three, and the character
        // is then left to it.
        const typeChar = (el, ch) => {
          const inputEvent = (type) =>
            new InputEvent(type, {
              data: ch,
              inputType: "insertText",
              bubbles: true,
              cancelable: type === "beforeinput",
              composed: true,
            });
          let taken = !key(el, "keydown", ch);
          taken = !key(el, "keypress", ch) || taken;
          if (!taken && el.dispatchEvent(inputEvent("beforeinput"))) {
            const value = String(el.value);
            let start = value.length;
            let end = value.length;
            try {
              if (typeof el.selectionStart === "number" && el.selectionStart !== null) {
                start = el.selectionStart;
                end = el.selectionEnd;
              }
            } catch (e) {}
            setNativeValue(el, value.slice(0, start) + ch + value.slice(end));
            try {
              el.setSelectionRange(start + ch.length, start + ch.length);
            } catch (e) {}
            el.dispatchEvent(inputEvent("input"));
          }
          key(el, "keyup", ch);
        };

        // Types text one character at a time, giving the page a turn after each; then, with
        // commit, "change" and "blur", and waits (at most 450 ms) until the field holds the text (a
        // framework may write it back late).
        const typeText = async (el, text, commit = true) => {
          const before = el.value;
          focusField(el);
          try {
            setNativeValue(el, "");
            fire(el, "input");
            await settle();
            for (const ch of String(text)) {
              typeChar(el, ch);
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

        // select2 4.0 draws its results as a tree, Chosen as a plain list, react-select (before it
        // had roles) as divs named after its class prefix.
        const listSel =
          '[role="listbox"], [role="tree"], .mat-mdc-select-panel, .mat-mdc-autocomplete-panel, .mat-select-panel, ' +
          ".mat-autocomplete-panel, .select2-results__options, .chosen-results, [class*='__menu-list']";
        const optionSel =
          '[role="option"], [role="treeitem"], mat-option, .mat-mdc-option, .mat-option, li, ' +
          "[class*='__option']:not([class*='__options'])";
        // Lines of a list that are no option: "no results", "type 2 more characters", "loading".
        const listMessageSel =
          ".select2-results__message, .select2-results__option--load-more, .no-results, .chosen-results .no-results, " +
          "[class*='noOptionsMessage'], [class*='loadingMessage'], [class*='-no-options'], " +
          ".MuiAutocomplete-noOptions, " +
          ".MuiAutocomplete-loading";

        // An option's codes (its value, or the code in front of its text: "CHN : CHINESE", "+66"),
        // its text and the name after such a code.
        const optionInfo = (el, label, values) => {
          const raw = norm(label);
          const codes = values.filter((v) => v !== null && v !== undefined && v !== "").map(plain);
          const coded = raw.match(/^\+?([\p{L}\p{N}]{1,4})\s*[:|–-]\s*(.+)$/u);
          if (coded) codes.push(plain(coded[1]));
          const dialled = raw.match(/^\+(\d{1,4})\b/);
          if (dialled) codes.push(dialled[1]);
          // A country's code in brackets: "(USA) +1", "Canada [CAN]".
          for (const m of raw.matchAll(/[([]\s*(\p{L}{2,3})\s*[)\]]/gu)) codes.push(plain(m[1]));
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

        // ---- A site's rows (see its mapping): every member there, in fill order.
        const siteRows = () =>
          (input.rows || []).map((r) => ({
            control: "text",
            part: "traveller",
            required: true,
            selectors: [],
            labels: [],
            choice: null,
            container: "",
            ownLabels: [],
            exactNearLabels: [],
            nearLabels: [],
            notNearLabels: [],
            words: [],
            dependsOn: "",
            logAs: "",
            ...r,
            value: r.value ?? "",
          }));

        // The option a key's row (or the input's table of choices) asks for; null when none does.
        const choiceOf = (k) => {
          const row = (input.rows || []).find((r) => r.key === k);
          return (row && row.choice) || (input.choices || {})[k] || null;
        };

        const wantFor = (k, value) => {
          const given = choiceOf(k);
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
                !o.matches(listMessageSel) &&
                o.getAttribute("aria-disabled") !== "true" &&
                !o.hasAttribute("disabled") &&
                !nestedIn(o, list),
            )
            .map((o) => optionInfo(o, o.textContent, [o.getAttribute("value"), o.getAttribute("data-value")]));

        const signature = (options) => options.map((o) => o.text).join("|");

        // Waits for host's own list and reads its options until one is exactly the wanted one, or
        // the list has stood still for 250 ms (then its best option, if any, is taken), for at
        // most timeoutMs. Answers { list, pick } or { reason }. stillMs: how long a list that
        // searches as one types may stand still before it is taken as it is.
        const awaitChoice = async (host, before, want, timeoutMs, stillMs = 250) => {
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
            return performance.now() - since >= stillMs ? last : null;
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
            ".mat-mdc-select-value-text, .mat-select-value-text, [class*='select-value'], [class*='selected-value'], " +
              ".chosen-single > span, [class*='single-value']",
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
          // That very option: values may repeat ("1" is both "(CAN) +1" and "(USA) +1"), and a
          // value set picks the first option that has it.
          const option = pick.option.el;
          focusField(el);
          setNativeValue(el, option.value);
          if (el.selectedIndex !== option.index) {
            const view = el.ownerDocument.defaultView;
            const selected = Object.getOwnPropertyDescriptor(view.HTMLSelectElement.prototype, "selectedIndex");
            selected.set.call(el, option.index);
          }
          fire(el, "input");
          fire(el, "change");
          fire(el, "blur");
          await settle();
          const check = () => el.selectedIndex === option.index;
          return { ok: check(), note: "filled", check };
        };

        // The search field of an open list: the text field that has the focus since the list
        // opened (select2, Chosen), else one in the list's own panel.
        // focusedBefore: the element that had the focus before the list was opened, which is some
        // other field the run filled, never the list's search.
        const searchFieldOf = (host, list, focusedBefore = null) => {
          const doc = host.ownerDocument;
          const focused = doc.activeElement;
          if (
            focused &&
            focused !== host &&
            focused !== focusedBefore &&
            isTextField(focused) &&
            !host.contains(focused) &&
            isShown(focused)
          )
            return focused;
          // The panel's own boxes only: the page around it holds the form's other fields.
          for (let box = list && list.parentElement, depth = 0; box && depth < 4; box = box.parentElement, depth++) {
            if (box === doc.body || box === doc.documentElement) break;
            const field = Array.from(box.querySelectorAll("input")).find((i) => isTextField(i) && isShown(i));
            if (field) return field;
          }
          return null;
        };

        // A host that is not a text field (mat-select and the like): opened by a click, else by
        // the keyboard; the option clicked; the list gone; the host showing the choice.
        const chooseInPopup = async (host, want, timeoutMs = 2500) => {
          const focusedBefore = host.ownerDocument.activeElement;
          let before = shownLists(host);
          click(host);
          let result = await awaitChoice(host, before, want, Math.min(timeoutMs, 1500));
          if (result.reason === "list_not_found") {
            before = shownLists(host);
            focusField(host);
            key(host, "keydown", "ArrowDown");
            result = await awaitChoice(host, before, want, timeoutMs);
          }
          // A list that shows its options only for a search, or not the one wanted, is searched as
          // a person would: by the name its options read (many search their text only, never
          // their values).
          const search =
            result.pick || result.reason === "list_not_found" ? null : searchFieldOf(host, result.list, focusedBefore);
          for (const query of search ? (want.queries || []).filter((q) => q) : []) {
            await typeText(search, query, false);
            const found = await awaitChoice(host, before, want, timeoutMs, 450);
            if (found.pick) {
              result = found;
              break;
            }
            if (found.list) result = found;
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
            // react-select empties its input and shows the choice beside it.
            const check = () => {
              const own = plain(field.value);
              const box = own ? null : field.closest("[class*='__control']");
              const shown = own || (box ? shownText(box) : "");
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

        // A contenteditable box that stands for a text field (not a text field's own inner part).
        const isEditable = (el) =>
          !!el &&
          el.isContentEditable === true &&
          !isKind(el, "HTMLInputElement") &&
          !isKind(el, "HTMLTextAreaElement") &&
          !(el.parentElement && el.parentElement.isContentEditable);

        // Writes a contenteditable box as typing would: its content selected and replaced through
        // the editing command, which gives the page its beforeinput and input events; a box that
        // refuses the command is written directly.
        const writeEditable = async (el, text) => {
          focusField(el);
          const doc = el.ownerDocument;
          let done = false;
          try {
            const range = doc.createRange();
            range.selectNodeContents(el);
            const selection = doc.getSelection();
            selection.removeAllRanges();
            selection.addRange(range);
            done = doc.execCommand("insertText", false, text);
          } catch (e) {}
          if (!done || !sameText(el.textContent, text)) {
            el.textContent = text;
            el.dispatchEvent(
              new InputEvent("input", { data: text, inputType: "insertText", bubbles: true, composed: true }),
            );
          }
          fire(el, "blur");
          const check = () => sameText(el.textContent, text);
          await waitFor(check, 450);
          return { ok: check(), note: "filled", check };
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

        // An input with a <datalist>: the browser's own popup shows its options, so the option is
        // taken from the list and its value typed.
        const chooseInDatalist = async (el, want) => {
          const options = Array.from(el.list.options)
            .filter((o) => !o.disabled && o.value !== "")
            .map((o) => optionInfo(o, o.label && o.label !== o.value ? o.label + " " + o.value : o.value, [o.value]));
          const pick = pickOption(options, want);
          if (!pick.option) return { ok: false, note: pick.reason };
          const value = pick.option.el.value;
          await typeText(el, value, true);
          const check = () => el.value === value;
          return { ok: check(), note: "filled", check };
        };
        const hasDatalist = (el) =>
          isKind(el, "HTMLInputElement") && !!el.list && isKind(el.list, "HTMLDataListElement");

        // A list field of any kind, by what the element is.
        const choose = (el, want) => {
          if (isKind(el, "HTMLSelectElement")) return chooseInSelect(el, want);
          if (hasDatalist(el)) return chooseInDatalist(el, want);
          if (isTextField(el)) return chooseInAutocomplete(el, want);
          return chooseInPopup(el, want);
        };

        // Types a value into a text field, or chooses it when the field is a list; answers the same
        // { ok, note, check } as the list routines.
        const fillValue = async (el, k, value) => {
          if (isEditable(el)) return writeEditable(el, value);
          if (isKind(el, "HTMLSelectElement") || !isTextField(el) || (popsUpOptions(el) && choiceOf(k)))
            return choose(el, wantFor(k, value));
          await typeText(el, value, true);
          const check = () => sameText(el.value, value);
          return { ok: check(), note: "filled", check };
        };

        // What a fill may leave open over the page: a date input's calendar over a backdrop that
        // covers the page, a dialog.
        const overlaySel = '.cdk-overlay-backdrop, .mat-datepicker-content, [role="dialog"]';
        const shownOverlays = () => new Set(Array.from(document.querySelectorAll(overlaySel)).filter(isShown));
        // Closes what was opened since before (shownOverlays() then) as a person would: Escape, then
        // a click on the backdrop. Answers whether there was anything to close.
        const closeOverlaysSince = async (before, field) => {
          const opened = Array.from(shownOverlays()).filter((el) => !before.has(el));
          if (!opened.length) return false;
          key(field, "keydown", "Escape");
          if (await waitFor(() => opened.every((el) => !isShown(el)), 300)) return true;
          const backdrop = opened.find((el) => el.matches(".cdk-overlay-backdrop"));
          if (backdrop && isShown(backdrop)) click(backdrop);
          await waitFor(() => opened.every((el) => !isShown(el)), 300);
          return true;
        };

        // ---- Lists that depend on another field: a district list appears once its province is
        // chosen, a transport list is enabled once a mode of travel is, often after the page has
        // asked its server. The list is waited for by watching the document, not by a fixed pause.

        // Whether a list can take a choice now: shown, enabled, not busy, and (a <select>) offering
        // an option.
        const listReady = (el) => {
          if (!el || !isShown(el)) return false;
          if (el.disabled || el.getAttribute("aria-disabled") === "true" || el.getAttribute("aria-busy") === "true")
            return false;
          if (el.closest("fieldset[disabled]")) return false;
          if (isKind(el, "HTMLSelectElement")) return Array.from(el.options).some((o) => !o.disabled && o.value !== "");
          return true;
        };

        // Waits until find() answers a list that is ready (and, a <select>, that the page has then left
        // alone for quietMs: a list it fills option by option), for at most timeoutMs. Wakes on each
        // change of the document, and ends at the run's stop as every pause does. Answers the list,
        // or null.
        const awaitDependentList = async (find, timeoutMs = 8000, quietMs = 120) => {
          const start = performance.now();
          let watched = null;
          let changed = start;
          let wake = null;
          const observer = new MutationObserver((records) => {
            if (watched && records.some((r) => watched === r.target || watched.contains(r.target)))
              changed = performance.now();
            if (wake) wake();
          });
          observer.observe(document.documentElement, {
            subtree: true,
            childList: true,
            attributes: true,
            characterData: true,
          });
          try {
            for (;;) {
              checkStop();
              const el = find();
              const now = performance.now();
              if (el !== watched) {
                watched = el;
                changed = now;
              }
              const ready = listReady(el);
              // Only a <select> shows its options: a framework list's are drawn when it opens.
              const quiet = isKind(el, "HTMLSelectElement") ? quietMs : 0;
              if (ready && now - changed >= quiet) return el;
              const left = timeoutMs - (now - start);
              if (left <= 0) return null;
              // Until the next change, the end of the quiet time, or a quarter second at most.
              const step = Math.max(1, Math.min(left, ready ? quiet - (now - changed) : 250));
              await new Promise((resolve) => {
                wake = resolve;
                setTimeout(resolve, step);
              });
              wake = null;
              waitedMs += performance.now() - now;
            }
          } finally {
            observer.disconnect();
          }
        };

        // Fills a list that depends on another field once that one holds its value (parentFilled):
        // waits for the list (see awaitDependentList) and hands it to fill, an async routine that
        // answers { ok, note, check }. Answers fill's answer with the list as "el", or, when there is
        // nothing to fill, { ok: false, note: "parent_not_filled" | "not_ready", el: null }.
        const fillDependent = async (parentFilled, find, fill, timeoutMs = 8000) => {
          if (!parentFilled) return { ok: false, note: "parent_not_filled", el: null };
          const el = await awaitDependentList(find, timeoutMs);
          if (!el) return { ok: false, note: "not_ready", el: null };
          return { ...(await fill(el)), el };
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
          const tree = el.getRootNode();
          const root = tree && typeof tree.getElementById === "function" ? tree : el.ownerDocument;
          const byIds = (ids) =>
            (ids || "")
              .split(/\s+/)
              .map((id) => id && root.getElementById(id))
              .filter((n) => n)
              .map(ownText)
              .join(" ");
          const container = el.closest(
            "mat-form-field, .mat-mdc-form-field, .mat-form-field, [sit-validate-input], .form-group, .field, fieldset",
          );
          const containerLabel =
            container && container.querySelector("mat-label, .mat-mdc-floating-label, label, legend");
          const forLabel = el.id ? root.querySelector('label[for="' + CSS.escape(el.id) + '"]') : null;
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

        // Required by its attributes, or by a "*" in the label the page shows for it.
        const isRequired = (el) => {
          if (el.hasAttribute("required") || el.getAttribute("aria-required") === "true") return true;
          const doc = el.ownerDocument;
          const texts = [el.getAttribute("aria-label")];
          for (const id of (el.getAttribute("aria-labelledby") || "").split(/\s+/).filter((i) => i)) {
            const node = doc.getElementById(id);
            if (node) texts.push(node.textContent);
          }
          for (const label of el.labels || []) texts.push(ownText(label));
          if (!el.labels || !el.labels.length) {
            const container = el.closest("mat-form-field, .mat-mdc-form-field, .mat-form-field, .form-group, .field");
            const label = container && container.querySelector("mat-label, .mat-mdc-floating-label, label");
            if (label && container.querySelectorAll("input, select, textarea, [role='combobox']").length === 1)
              texts.push(ownText(label));
          }
          return texts.some((t) => /\*/.test(t || ""));
        };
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

        // The widget that stands in for a hidden native control: shown right after it (a searchable
        // select after its <select>).
        const standIn = (el) => {
          const next = el.nextElementSibling;
          if (!next) return null;
          const host = next.matches("[role='combobox']") ? next : next.querySelector("[role='combobox']");
          return host && !hiddenWhy(host, new Map(), false) ? host : null;
        };

        // The fields a person sees that the page requires and that are empty, or that it marks
        // invalid, as { el, shown }: shown is what a person sees of it (a widget standing in for a
        // hidden control). Radio buttons count as their group.
        const fieldsLeft = (documents = [document]) => {
          const cache = new Map();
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
            const native =
              isKind(el, "HTMLInputElement") || isKind(el, "HTMLSelectElement") || isKind(el, "HTMLTextAreaElement");
            let shown = el;
            if (hiddenWhy(el, cache, native)) {
              shown = native && isShown(el) ? standIn(el) : null;
              if (!shown) continue;
            }
            if ((isRequired(el) && isEmpty(el)) || isInvalid(el)) left.push({ el, shown });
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

        // The lists on screen when the run began: any other list open at its end is one it opened.
        const listsAtStart = new Set(Array.from(document.querySelectorAll(listSel)).filter(isShown));

        // The note of the fields a run left for the person, kept in this world (the page's own
        // scripts can neither read nor forge it) and gone with the document: the summary bar takes
        // the person to a field by the mark its row carries, or by the name of a required field
        // left. An entry is an element, or a field in a frame of another origin ({ frame, link,
        // want }), reached over the conversation the run had with that frame.
        const newNeedsYouBook = () => {
          const old = window.__kelmorNeedsYou;
          if (old) old.frames.forEach((link) => link.close());
          const book = { fields: new Map(), required: new Map(), filled: [], frames: [] };
          const focusSel =
            "input:not([type='hidden']), select, textarea, button, [contenteditable='true'], [tabindex]:not([tabindex='-1'])";
          // Answers "focused", "shown" (scrolled to, but it takes no focus) or "gone".
          book.goTo = async (want) => {
            const named = (name) => {
              for (const [label, field] of book.required) if (norm(label) === norm(name)) return field;
              return null;
            };
            const entry = want && (want.mark ? book.fields.get(want.mark) : named(want.name));
            if (!entry) return "gone";
            if (entry.frame) {
              if (!entry.frame.isConnected || hiddenWhy(entry.frame, new Map(), false)) return "gone";
              entry.frame.scrollIntoView({ block: "center", inline: "nearest" });
              const answer = await entry.link.ask("goTo", entry.want, 2000);
              return (answer && answer.answer) || "shown";
            }
            if (!entry.isConnected || hiddenWhy(entry, new Map(), false)) return "gone";
            entry.scrollIntoView({ block: "center", inline: "nearest" });
            // A group or a framework widget takes the focus on its chosen option, else its first control.
            const target = entry.matches(focusSel)
              ? entry
              : entry.querySelector('[aria-checked="true"], input:checked') || entry.querySelector(focusSel) || entry;
            target.focus({ preventScroll: true });
            return target.getRootNode().activeElement === target ? "focused" : "shown";
          };
          window.__kelmorNeedsYou = book;
          return book;
        };

        // The answer of every filling script: each row is ok only if its field is still in the page
        // and holds what was put in; the required fields left are named and outlined, with the
        // fields this run could not fill, and the lists it left open are closed. options: the
        // documents to look through (same-origin frames too), how to name a field, dropRemoved (a
        // field the page took out during the run leaves no row: the page's new fields have their
        // own) and say (the debug log).
        const finishRun = async (rows, options = {}) => {
          const documents = options.documents || [document];
          const labelOf = options.label || fieldLabel;
          await settle();
          for (const doc of documents) {
            for (const list of doc.querySelectorAll(listSel)) {
              if (listsAtStart.has(list) || !isShown(list)) continue;
              const owner = written.find(
                ({ el }) =>
                  el &&
                  el.isConnected &&
                  (el.getAttribute("aria-expanded") === "true" || el.contains(doc.activeElement)),
              );
              await dismiss(owner ? owner.el : doc.activeElement || doc.body, list);
            }
          }
          for (const { row, el, check } of written) {
            if (el && !el.isConnected) {
              row.ok = false;
              row.note = "removed";
              row.removed = true;
            } else if (row.ok && check && !check()) {
              row.ok = false;
              row.note = "not_kept";
            }
          }
          if (options.dropRemoved) {
            for (let i = rows.length - 1; i >= 0; i--) {
              if (!rows[i].removed) continue;
              if (options.say) options.say((rows[i].label || rows[i].key) + ": taken out of the page during the fill");
              rows.splice(i, 1);
            }
          }
          for (const row of rows) delete row.removed;
          for (const el of Array.from(outlines.keys())) clearOutline(el);
          const left = fieldsLeft(documents);
          const failed = written
            .filter(({ row, el }) => !row.ok && el && el.isConnected && !hiddenWhy(el, new Map(), false))
            .map(({ el }) => el);
          const book = newNeedsYouBook();
          written.forEach(({ row, el }, i) => {
            if (el) book.filled.push(el);
            if (!row.ok && failed.includes(el)) book.fields.set((row.mark = "f" + i), el);
          });
          const requiredLeft = [];
          for (const { el, shown } of left) {
            const label = labelOf(el);
            if (label && !requiredLeft.includes(label)) {
              requiredLeft.push(label);
              book.required.set(label, shown);
            }
          }
          for (const el of [...left.map(({ shown }) => shown), ...failed]) drawOutline(el);
          for (const row of rows) {
            if (row.label === undefined) row.label = null;
          }
          return { rows, requiredLeft };
        };
