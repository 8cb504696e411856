// Fills a saved login into the first form of the page that has a password field. Called with the
// user name and the password; answers true when both fields were filled, false otherwise.
(function (username, password) {
    var userSelector = 'input[type="email"], input[name*="user" i], input[id*="user" i], '
        + 'input[name*="email" i], input[type="text"]';
    var passwordSelector = 'input[type="password"]';

    // Through the element type's own setter, so pages that manage their inputs' values (React and
    // the like) see a real change instead of restoring their own value.
    function setNativeValue(field, value) {
        var descriptor = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value');
        if (descriptor && descriptor.set)
            descriptor.set.call(field, value);
        else
            field.value = value;
    }

    function fill(field, value) {
        field.focus();
        setNativeValue(field, value);
        field.dispatchEvent(new Event('input', { bubbles: true }));
        field.dispatchEvent(new Event('change', { bubbles: true }));
    }

    try {
        var form = Array.prototype.find.call(document.querySelectorAll('form'), function (candidate) {
            return candidate.querySelector(passwordSelector) !== null;
        });
        if (!form)
            return false;
        var userField = form.querySelector(userSelector);
        var passwordField = form.querySelector(passwordSelector);
        if (!userField || !passwordField)
            return false;
        fill(userField, username);
        fill(passwordField, password);
        return true;
    } catch (e) {
        return false;
    }
})
