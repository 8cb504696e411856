// Sends the phone number typed on a TDAC arrival-card page to the host when the traveller moves on
// (form submit, or a continue / next / submit control), so later fills can type it again.
// Runs in the program's isolated world: the global below and the bridge are ours alone.
(() => {
  if (window.__kelmorTdacPhoneHookInstalled) return;
  window.__kelmorTdacPhoneHookInstalled = true;

  // Only trimmed: a number keeps its inner blanks and its case.
  const norm = (s) => (s === undefined || s === null ? '' : String(s)).trim();

  const pickPhoneInput = () => {
    const direct = document.querySelector(
      'input[name*="phone" i], input[placeholder*="Phone" i], input[aria-label*="Phone" i], input[type="tel"]');
    if (direct) return direct;
    for (const el of document.querySelectorAll('input')) {
      const hint = el.getAttribute('placeholder') || el.getAttribute('name') || el.id || '';
      if (hint.toLowerCase().includes('phone')) return el;
    }
    return null;
  };

  // A phone number as people write one; anything else is not kept.
  const looksLikePhone = (s) => s.length <= 20 && /^[0-9+\- ]*[0-9][0-9+\- ]*$/.test(s);

  // The form asks for the calling code in a field of its own; kept with the number ("+66 812345678")
  // so that a later fill puts the same code back.
  const pickCodeInput = (phoneEl) => {
    for (const el of document.querySelectorAll('input')) {
      const bag = ['formcontrolname', 'name', 'id', 'aria-label', 'placeholder']
        .map((a) => el.getAttribute(a) || '')
        .join(' ')
        .toLowerCase()
        .replace(/[^a-z]/g, '');
      if (el !== phoneEl && /countrycode|phonecode|dialcode|callingcode/.test(bag)) return el;
    }
    for (const label of document.querySelectorAll('label')) {
      if (/^\s*(country|phone|dial|calling) code\W*$/i.test(label.textContent) && label.control !== phoneEl)
        return label.control;
    }
    return null;
  };

  const withCallingCode = (phone, phoneEl) => {
    if (/^(\+|00)/.test(phone)) return phone;
    const codeEl = pickCodeInput(phoneEl);
    const code = codeEl ? String(codeEl.value || '').replace(/\D/g, '') : '';
    return code ? '+' + code + ' ' + phone : phone;
  };

  const emit = () => {
    try {
      const el = pickPhoneInput();
      const typed = norm(el ? el.value : '');
      if (!typed) return;
      const phone = withCallingCode(typed, el);
      if (!looksLikePhone(phone)) return;
      Promise.resolve(window.kelmorBridge.callHandler('kelmorTdacPhoneSubmit', { url: location.href, phone }))
        .catch(() => {});
    } catch (e) {
      // No bridge in this document, or the call failed: the page goes on without us.
    }
  };

  // Only what the traveller does counts. A page's click() or dispatchEvent gives an untrusted
  // event; its requestSubmit() gives a trusted submit event, but without the transient activation
  // that a real click or key press brings.
  const byTraveller = (ev) =>
    ev.isTrusted && !!navigator.userActivation && navigator.userActivation.isActive;

  // Capture phase: the page's own handlers may stop propagation or navigate away.
  for (const form of document.querySelectorAll('form')) {
    form.addEventListener('submit', (ev) => { if (byTraveller(ev)) emit(); }, true);
  }
  for (const el of document.querySelectorAll('button, [role="button"], a')) {
    const text = (el.textContent || el.innerText || '').toLowerCase();
    if (text.includes('continue') || text.includes('next') || text.includes('submit')) {
      // A moment later, so a value the page writes on the same click is seen.
      el.addEventListener('click', (ev) => { if (byTraveller(ev)) setTimeout(emit, 10); }, true);
    }
  }
})();
