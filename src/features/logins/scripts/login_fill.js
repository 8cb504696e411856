        // Fills a saved login into the first form of the page with a password field that a person
        // can see, into its first user-name and password fields that a person can see and reach;
        // follows the shared field routines, inside a function of the user name and the password.
        // Answers true when both fields were filled, false otherwise.
        const userSelector =
          'input[type="email"], input[name*="user" i], input[id*="user" i], ' +
          'input[name*="email" i], input[type="text"]';
        const passwordSelector = 'input[type="password"]';

        // Through the element type's own setter, so pages that manage their inputs' values (React and
        // the like) see a real change instead of restoring their own value.
        const put = (field, value) => {
          field.focus();
          setNativeValue(field, value);
          fire(field, "input");
          fire(field, "change");
        };

        try {
          const form = Array.from(document.querySelectorAll("form")).find((candidate) =>
            Array.from(candidate.querySelectorAll(passwordSelector)).some((el) => !hiddenWhy(el)),
          );
          if (!form) return false;
          const reachable = (selector) =>
            Array.from(form.querySelectorAll(selector)).find((el) => !hiddenWhy(el) && !unreachableWhy(el));
          const userField = reachable(userSelector);
          const passwordField = userField && reachable(passwordSelector);
          if (!userField || !passwordField) return false;
          put(userField, username);
          put(passwordField, password);
          return true;
        } catch (e) {
          return false;
        }
      })
