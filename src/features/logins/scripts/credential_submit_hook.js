// Hands every login that the user submits to the host, which offers to save it for the active
// profile. Installed once per document, on the login forms it holds once parsed; forms added later
// are not hooked. Never raises.
(function () {
    try {
        if (window.__kelmorCredHookInstalled)
            return;
        window.__kelmorCredHookInstalled = true;

        var userSelector = 'input[type="email"], input[name*="user" i], input[id*="user" i], '
            + 'input[name*="email" i], input[type="text"]';
        var passwordSelector = 'input[type="password"]';

        function hookForm(form) {
            // Capture phase, so a page handler that stops the event cannot hide the login from us.
            // The submission itself is neither stopped nor delayed.
            form.addEventListener('submit', function () {
                try {
                    var userField = form.querySelector(userSelector);
                    var passwordField = form.querySelector(passwordSelector);
                    var username = (userField && userField.value) || '';
                    var password = (passwordField && passwordField.value) || '';
                    if (!username || !password)
                        return;
                    var pending = window.kelmorBridge.callHandler('kelmorCredentialsSubmit', {
                        url: String(window.location.href),
                        username: String(username),
                        password: String(password)
                    });
                    if (pending && typeof pending.catch === 'function')
                        pending.catch(function () {});
                } catch (e) {
                    // No bridge in this document: nothing to report to.
                }
            }, true);
        }

        function hookForms() {
            try {
                var forms = Array.prototype.filter.call(document.querySelectorAll('form'), function (form) {
                    return form.querySelector(passwordSelector) !== null;
                });
                forms.forEach(hookForm);
            } catch (e) {
            }
        }

        // The engine reports the new address as soon as a navigation commits, before the document
        // is parsed: hook the forms once they exist rather than finding none and giving up.
        if (document.readyState === 'loading')
            document.addEventListener('DOMContentLoaded', hookForms, { once: true });
        else
            hookForms();
    } catch (e) {
    }
})();
