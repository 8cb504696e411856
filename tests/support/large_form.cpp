/*
 * Builds a questionnaire page of a given length as one UTF-8 string. Question, labelling and
 * section all follow from the input's index, so the same arguments give the same page. A script at
 * the end counts the filled inputs.
 */
#include "large_form.h"

#include <QString>

namespace {

// Questions that name a passport detail with a format the fill can write.
constexpr const char *kPassportQuestions[] = {
    "Passport number",
    "Surname",
    "Given names",
    "Date of birth (DD/MM/YYYY)",
    "Passport expiry date (DD/MM/YYYY)",
    "E-mail address",
};

// Questions that name none.
constexpr const char *kOtherQuestions[] = {
    "Favourite colour",
    "Number of pets",
    "Preferred seat",
    "Meal preference",
    "Shoe size",
    "Comments on the service",
};

} // namespace

QByteArray largeForm(int inputs, bool passportWords)
{
    QString page = QStringLiteral(
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Long form</title></head><body>"
        "<h1>Questionnaire</h1><form id=\"form\" action=\"/sent\">");
    // The 6 is the length of both arrays and must change with them. Other questions get their
    // index, so 7 gives "Number of pets 7"; passport questions repeat unchanged, so 0, 6 and 12
    // all ask for the passport number.
    const auto question = [&](int i) {
        const char *text = passportWords ? kPassportQuestions[i % 6] : kOtherQuestions[i % 6];
        return QString::fromUtf8(text) + (passportWords ? QString() : QStringLiteral(" %1").arg(i));
    };
    for (int i = 0; i < inputs; ++i) {
        if (i % 25 == 0) {
            if (i > 0)
                page += QStringLiteral("</section>");
            // Sections hold 25 inputs: index 50 closes the second and opens "Section 3".
            page += QStringLiteral("<section><h2>Section %1</h2>").arg(i / 25 + 1);
        }
        // Four layouts against six questions repeat after 12 inputs, so a question meets two
        // layouts: the first one comes with cases 0 and 2.
        switch (i % 4) {
        case 0:
            page += QStringLiteral("<div class=\"form-group\"><label for=\"q%1\">%2</label>"
                                   "<input id=\"q%1\" name=\"q%1\" type=\"text\"></div>")
                        .arg(i)
                        .arg(question(i));
            break;
        case 1:
            page += QStringLiteral("<div class=\"field\"><label>%2 <input name=\"q%1\"></label></div>")
                        .arg(i)
                        .arg(question(i));
            break;
        case 2:
            page += QStringLiteral(
                "<div><span id=\"t%1\">%2</span> <input name=\"q%1\" aria-labelledby=\"t%1\">"
                "</div>")
                        .arg(i)
                        .arg(question(i));
            break;
        default:
            page += QStringLiteral("<table><tr><td>%2</td><td><input name=\"q%1\"></td></tr></table>")
                        .arg(i)
                        .arg(question(i));
            break;
        }
    }
    // With no inputs no section was opened, so there is none to close.
    if (inputs > 0)
        page += QStringLiteral("</section>");
    // The script reports once at load, so the state reads 0 before any input event.
    page += QStringLiteral(
        "</form><pre id=\"state\" hidden></pre><script>"
        "const report = () => { document.getElementById('state').textContent = JSON.stringify({"
        " filled: Array.from(document.querySelectorAll('#form input')).filter((i) => i.value).length }); };"
        "document.addEventListener('input', report, true); report();"
        "</script></body></html>");
    return page.toUtf8();
}
