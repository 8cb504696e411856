        const norm = (s) =>
          (s === undefined || s === null || s === false ? "" : String(s))
            .replace(/\s+/g, " ")
            .trim()
            .toLowerCase();

        // With debug on, the time spent waiting is kept on the document element so that the
        // overhead of a run beyond its deliberate pauses can be measured.
        let waitedMs = 0;
        const sleep = (ms) => {
          if (input.debug === true) {
            waitedMs += ms;
            document.documentElement.setAttribute("data-kelmor-waited-ms", String(waitedMs));
          }
          return new Promise((resolve) => setTimeout(resolve, ms));
        };

        // A human-looking wait: a whole number of milliseconds drawn uniformly from a to b.
        const pause = (a = 140, b = 360) => sleep(Math.floor(a + Math.random() * (b - a + 1)));

        // Writes through the element type's own value setter: frameworks that wrap the value
        // property on the instance (React's value tracker and the like) then see a real change
        // when the following "input" event arrives.
        const setNativeValue = (el, value) => {
          const proto =
            el instanceof HTMLTextAreaElement
              ? HTMLTextAreaElement.prototype
              : el instanceof HTMLSelectElement
                ? HTMLSelectElement.prototype
                : el instanceof HTMLInputElement
                  ? HTMLInputElement.prototype
                  : null;
          const descriptor = proto ? Object.getOwnPropertyDescriptor(proto, "value") : null;
          if (descriptor && descriptor.set) {
            descriptor.set.call(el, value);
          } else {
            el.value = value;
          }
        };
