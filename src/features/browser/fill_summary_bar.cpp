#include "fill_summary_bar.h"

#include "ui/flow_layout.h"
#include "ui/list_icons.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The links shown at first; the rest wait behind a "Show more" link, so that a form that leaves
// many fields does not push the page far down.
constexpr qsizetype kLinksShown = 8;
// A link longer than this is elided (its whole name is in its tooltip).
constexpr int kLinkTextWidth = 280;

// Text for a button: "&" is shown as itself, never taken for a mnemonic.
QString buttonText(const QString &text)
{
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QLatin1String("&&"));
}

// A flat button (a link, the close button). A flat tool button shows no focus in Fusion: a keyboard
// user must see which link Enter follows, so it draws a ring while it has the focus.
class LinkButton : public QToolButton
{
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QToolButton::paintEvent(event);
        if (!hasFocus())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 3, 3);
    }
};

// A link's look for a button: the palette's link colour, underlined, on its parent's ground;
// Tab and a click give it the focus.
void makeLink(QToolButton *button)
{
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::StrongFocus);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, palette.color(QPalette::Link));
    button->setPalette(palette);
    QFont font = button->font();
    font.setUnderline(true);
    button->setFont(font);
}

// A tooltip that shows text as it is: Qt takes a tooltip for markup when it looks like some, and
// field names come from the page.
QString plainTip(const QString &text)
{
    return QStringLiteral("<p>%1</p>").arg(text.toHtmlEscaped());
}

QLabel *plainLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Field names and host names come from the page: never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

FillSummaryBar::FillSummaryBar(QWidget *parent)
    : QFrame(parent)
    , m_icon(new QLabel(this))
    , m_headline(plainLabel(this))
    , m_fields(new QWidget(this))
    , m_fieldsFlow(new FlowLayout(m_fields))
    , m_fieldsCaption(new QLabel(tr("Needs you:"), m_fields))
    , m_more(new LinkButton(m_fields))
    , m_warningRow(new QWidget(this))
    , m_warning(plainLabel(m_warningRow))
    , m_followUp(new QPushButton(this))
    , m_close(new LinkButton(this))
{
    setObjectName(QStringLiteral("fillSummaryBar"));
    setAccessibleName(tr("Autofill summary"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    // The browser's own kind of bar: the highlight's tint, whatever the desktop's theme.
    QPalette tinted = palette();
    const QColor highlight = tinted.color(QPalette::Highlight);
    const QColor window = tinted.color(QPalette::Window);
    tinted.setColor(QPalette::Window,
        QColor::fromRgbF(0.85f * window.redF() + 0.15f * highlight.redF(),
            0.85f * window.greenF() + 0.15f * highlight.greenF(),
            0.85f * window.blueF() + 0.15f * highlight.blueF()));
    setPalette(tinted);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 6, 6, 6);
    row->addWidget(m_icon, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    m_headline->setObjectName(QStringLiteral("fillSummaryHeadline"));
    column->addWidget(m_headline);

    m_fields->setObjectName(QStringLiteral("fillSummaryFields"));
    m_fieldsCaption->setObjectName(QStringLiteral("fillSummaryFieldsCaption"));
    m_fieldsFlow->addWidget(m_fieldsCaption);
    m_more->setObjectName(QStringLiteral("fillSummaryMoreLink"));
    makeLink(m_more);
    connect(m_more, &QToolButton::clicked, this, &FillSummaryBar::showAllLinks);
    m_fieldsFlow->addWidget(m_more);
    column->addWidget(m_fields);

    auto *warningLine = new QHBoxLayout(m_warningRow);
    warningLine->setContentsMargins(0, 0, 0, 0);
    auto *warningIcon = new QLabel(m_warningRow);
    const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    warningIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(iconSize, iconSize));
    warningLine->addWidget(warningIcon, 0, Qt::AlignTop);
    m_warning->setObjectName(QStringLiteral("fillSummaryWarning"));
    warningLine->addWidget(m_warning, 1);
    column->addWidget(m_warningRow);
    row->addLayout(column, 1);

    m_followUp->setObjectName(QStringLiteral("fillFollowUpButton"));
    m_followUp->hide();
    connect(m_followUp, &QPushButton::clicked, this, &FillSummaryBar::followUpRequested);
    row->addWidget(m_followUp, 0, Qt::AlignTop);

    m_close->setObjectName(QStringLiteral("closeFillSummaryButton"));
    m_close->setAutoRaise(true);
    m_close->setIcon(listIcon(ListIcon::Close, palette().color(QPalette::WindowText)));
    m_close->setToolTip(tr("Close"));
    m_close->setAccessibleName(tr("Close the autofill summary"));
    connect(m_close, &QToolButton::clicked, this, &FillSummaryBar::dismiss);
    row->addWidget(m_close, 0, Qt::AlignTop);

    hide();
}

void FillSummaryBar::showSummary(const FillSummary &summary)
{
    qDeleteAll(m_names);
    m_names.clear();
    m_links.clear();
    m_summary = summary;
    m_hasSummary = true;

    // A tick when nothing is left to say but the count, else the sign that something follows.
    const bool done = summary.needsYou.isEmpty() && summary.warning.isEmpty();
    m_icon->setPixmap(listIcon(done ? ListIcon::CheckCircle : ListIcon::Info,
        palette().color(done ? QPalette::Highlight : QPalette::WindowText))
                          .pixmap(QSize(20, 20)));
    m_headline->setText(summary.headline);

    for (const NeedsYouField &field : summary.needsYou) {
        QWidget *item;
        if (field.inPage) {
            auto *link = new LinkButton(m_fields);
            link->setObjectName(QStringLiteral("fillSummaryFieldLink"));
            makeLink(link);
            const QString shown = link->fontMetrics().elidedText(field.name, Qt::ElideRight, kLinkTextWidth);
            link->setText(buttonText(shown));
            if (shown != field.name)
                link->setToolTip(plainTip(field.name));
            link->setAccessibleName(field.name);
            link->setAccessibleDescription(tr("Scrolls the page to this field and puts the cursor in it"));
            connect(link, &QToolButton::clicked, this, [this, field] { Q_EMIT fieldChosen(field); });
            m_links.append(link);
            item = link;
        } else {
            auto *name = new QLabel(m_fields);
            name->setObjectName(QStringLiteral("fillSummaryFieldName"));
            name->setTextFormat(Qt::PlainText);
            const QString shown = name->fontMetrics().elidedText(field.name, Qt::ElideRight, kLinkTextWidth);
            name->setText(shown);
            name->setToolTip(plainTip(tr("%1: not found on the page").arg(field.name)));
            item = name;
        }
        // Before the "Show more" link, which stays last.
        m_fieldsFlow->removeWidget(m_more);
        m_fieldsFlow->addWidget(item);
        m_fieldsFlow->addWidget(m_more);
        item->setVisible(m_names.size() < kLinksShown);
        m_names.append(item);
    }
    const qsizetype waiting = m_names.size() - kLinksShown;
    m_more->setText(waiting > 0 ? tr("Show %1 more").arg(waiting) : QString());
    m_more->setVisible(waiting > 0);
    m_fields->setVisible(!m_names.isEmpty());

    m_warning->setText(summary.warning);
    m_warningRow->setVisible(!summary.warning.isEmpty());
    m_followUp->hide();
    m_followUp->setText(QString());
    updateTabOrder();
    show();
}

void FillSummaryBar::clear()
{
    hide();
    qDeleteAll(m_names);
    m_names.clear();
    m_links.clear();
    m_summary = FillSummary {};
    m_hasSummary = false;
    m_followUp->hide();
    m_followUp->setText(QString());
}

void FillSummaryBar::setFollowUp(const QString &text)
{
    if (!m_hasSummary)
        return;
    m_followUp->setText(buttonText(text));
    m_followUp->setAccessibleName(text);
    m_followUp->setVisible(!text.isEmpty());
}

void FillSummaryBar::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    // Enter follows a link as it does in a browser (Space does too, as for every button).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto *link = qobject_cast<QToolButton *>(QApplication::focusWidget());
            link && isAncestorOf(link)) {
            link->click();
            return;
        }
    }
    QFrame::keyPressEvent(event);
}

void FillSummaryBar::dismiss()
{
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    clear();
    Q_EMIT dismissed(hadFocus);
}

void FillSummaryBar::showAllLinks()
{
    for (QWidget *item : std::as_const(m_names))
        item->show();
    const bool hadFocus = m_more->hasFocus();
    m_more->hide();
    // The keyboard goes on where the list went on.
    if (hadFocus) {
        for (qsizetype i = kLinksShown; i < m_names.size(); ++i) {
            if (auto *link = qobject_cast<QToolButton *>(m_names.at(i))) {
                link->setFocus(Qt::TabFocusReason);
                return;
            }
        }
        m_close->setFocus(Qt::TabFocusReason);
    }
}

QWidget *FillSummaryBar::lastInTabOrder() const
{
    return m_close;
}

void FillSummaryBar::updateTabOrder()
{
    QWidget *previous = m_headline;
    for (QToolButton *link : std::as_const(m_links)) {
        setTabOrder(previous, link);
        previous = link;
    }
    for (QWidget *next : {static_cast<QWidget *>(m_more), static_cast<QWidget *>(m_followUp),
             static_cast<QWidget *>(m_close)}) {
        setTabOrder(previous, next);
        previous = next;
    }
}
