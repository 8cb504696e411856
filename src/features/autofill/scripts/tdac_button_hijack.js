;
        // Replaces the TDAC page's "Retrieve with Passport" button by an enabled copy whose click asks
        // the host for an autofill run. The host writes the envelope around this body:
        // "(async () => {", then "const input = " and the input object {"debug": flag} as JSON.
        // Runs in the program's isolated world: the global below and the bridge are ours alone.
        if (window.__kelmorTdacButtonHijacked) return;

        const dbg = (msg) => {
          if (input.debug === true) console.log('[Kelmor-Hijack] ' + msg);
        };
        const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

        try {
          // The page renders the button late, and disabled until its own lookup is ready; the
          // attribute test catches the variants whose label lacks "with Passport".
          const findBtn = () => {
            for (const b of document.querySelectorAll('button')) {
              const text = b.textContent || '';
              if (text.includes('Retrieve with Passport')) return b;
              if (b.getAttribute('disabled') === 'true' && text.includes('Retrieve')) return b;
            }
            return null;
          };

          for (let attempt = 0; attempt < 20; attempt++) {
            const btn = findBtn();
            if (btn) {
              dbg('tdac:hijack:found_button');
              // A deep copy leaves the page's own listeners behind.
              const copy = btn.cloneNode(true);
              copy.disabled = false;
              copy.removeAttribute('disabled');
              copy.classList.remove('mat-mdc-button-disabled', 'mdc-button--disabled');
              copy.setAttribute('mat-ripple-loader-disabled', 'false');
              btn.parentNode.replaceChild(copy, btn);
              copy.addEventListener('click', (ev) => {
                // Only the traveller's own click starts a fill; a page script's click() or
                // dispatchEvent gives an untrusted event.
                if (!ev.isTrusted || !(navigator.userActivation && navigator.userActivation.isActive)) return;
                ev.preventDefault();
                ev.stopPropagation();
                dbg('tdac:hijack:clicked_calling_native');
                try {
                  const bridge = window.kelmorBridge;
                  if (bridge && typeof bridge.callHandler === 'function') {
                    // The answer comes only when the whole run has ended; nobody waits for it.
                    Promise.resolve(bridge.callHandler('kelmorTdacTriggerAutofill'))
                      .catch((e) => dbg('tdac:hijack:callback_error: ' + e));
                  } else {
                    dbg('tdac:hijack:handler_missing');
                  }
                } catch (e) {
                  dbg('tdac:hijack:callback_error: ' + e);
                }
              });
              window.__kelmorTdacButtonHijacked = true;
              dbg('tdac:hijack:success');
              return;
            }
            if (attempt % 5 === 0) dbg('tdac:hijack:waiting_attempt:' + attempt);
            await sleep(1000);
          }
          // No button within about 20 s: the next injection searches again.
        } catch (e) {
          dbg('tdac:hijack_error: ' + (e && e.message !== undefined ? e.message : e));
        }
      })();
