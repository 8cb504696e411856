#include "country_completer.h"

#include "features/autofill/countries.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardItemModel>

#include <algorithm>

namespace {

// The constructor writes the code under this role and pathFromIndex reads it, so the two have to
// stay in step.
constexpr int kCodeRole = Qt::UserRole + 1;

// ICAO's made-up state, printed on specimen and test passports.
const QString kSpecimenCode = QStringLiteral("UTO");
const char *const kSpecimenName = QT_TRANSLATE_NOOP("CountryCompleter", "Utopia (specimen passports)");

QString entryText(const QString &code, const QString &name)
{
    return code + QStringLiteral("  ") + name;
}

// Lower case, accents and blanks around dropped: "Türkiye" and " turkiye" compare equal.
QString folded(const QString &text)
{
    const QString decomposed = text.trimmed().normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            out += c.toLower();
    }
    return out;
}

} // namespace

CountryCompleter::CountryCompleter(QObject *parent)
    : QCompleter(parent)
{
    auto *model = new QStandardItemModel(this);
    const auto add = [model](const QString &code, const QString &name) {
        auto *item = new QStandardItem(entryText(code, name));
        item->setData(code, kCodeRole);
        model->appendRow(item);
    };
    for (const Country &country : Countries::all())
        add(country.code, country.name);
    add(kSpecimenCode, QCoreApplication::translate("CountryCompleter", kSpecimenName));
    setModel(model);
    setCaseSensitivity(Qt::CaseInsensitive);
    setFilterMode(Qt::MatchContains);
    setCompletionMode(QCompleter::PopupCompletion);
    setMaxVisibleItems(8);
}

QString CountryCompleter::pathFromIndex(const QModelIndex &index) const
{
    // Without this override the whole row text would go into the field. An invalid index gives an
    // empty string.
    return index.data(kCodeRole).toString();
}

bool CountryCompleter::eventFilter(QObject *watched, QEvent *event)
{
    // popup() makes the list on first use: asked only for the keys that matter here.
    const int key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent *>(event)->key() : 0;
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && widget() && watched == popup()
        && popup()->isVisible()) {
        {
            const QModelIndex chosen = popup()->currentIndex();
            popup()->hide();
            if (auto *edit = qobject_cast<QLineEdit *>(widget()); edit && chosen.isValid())
                edit->setText(pathFromIndex(chosen));
            QCoreApplication::sendEvent(widget(), event);
            return true;
        }
    }
    return QCompleter::eventFilter(watched, event);
}

bool CountryCompleter::isKnownCode(const QString &code)
{
    if (code == kSpecimenCode)
        return true;
    // Two letters are an ISO alpha-2, which no passport field holds; "D" is Germany's own code.
    if (code.size() != 3 && code != QLatin1String("D"))
        return false;
    const Country *country = Countries::find(code);
    return country && (country->code == code || country->alpha3 == code);
}

CountryCompleter::Resolution CountryCompleter::resolve(const QString &text)
{
    const QString upper = text.trimmed().toUpper();
    if (upper.isEmpty())
        return {};
    if (isKnownCode(upper))
        return {upper, {}};
    const QString wanted = folded(text);
    QList<const Country *> exact, starting;
    for (const Country &country : Countries::all()) {
        QStringList names = country.otherNames + country.demonyms;
        names.prepend(country.name);
        bool isExact = false, starts = false;
        for (const QString &name : std::as_const(names)) {
            const QString n = folded(name);
            isExact = isExact || n == wanted;
            starts = starts || n.startsWith(wanted);
        }
        if (isExact)
            exact << &country;
        else if (starts)
            starting << &country;
    }
    if (folded(QCoreApplication::translate("CountryCompleter", kSpecimenName)).startsWith(wanted)
        && wanted.size() >= 3 && exact.isEmpty() && starting.isEmpty())
        return {kSpecimenCode, {}};
    QList<const Country *> fitting = exact.isEmpty() ? starting : exact;
    // An ICAO code that names its state as the state's own entry does ("D", Germany) is the same
    // choice as that entry, which comes first in the table.
    fitting.removeIf([&fitting](const Country *c) {
        return std::any_of(fitting.cbegin(), fitting.cend(), [c](const Country *other) {
            return other != c && !c->alpha3.isEmpty() && other->code == c->alpha3 && other->name == c->name;
        });
    });
    // A word of one or two letters begins too many names to stand for one of them.
    if (fitting.isEmpty() || (exact.isEmpty() && wanted.size() < 3))
        return {};
    if (fitting.size() == 1)
        return {fitting.first()->code, {}};
    Resolution ambiguous;
    for (const Country *country : fitting)
        ambiguous.choices << entryText(country->code, country->name);
    return ambiguous;
}
