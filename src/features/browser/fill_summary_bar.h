#pragma once

#include "features/autofill/fill_summary.h"

#include <QFrame>
#include <QList>

class FlowLayout;
class QLabel;
class QPushButton;
class QToolButton;

// The bar above the page that a run's summary stays in until the traveller closes it (its close
// button, or Escape while it has the focus), the next run replaces it or the page changes: what
// was filled, each field left for the traveller as a link that takes them to it, and what the
// passport's validity may mean at the border. It may offer one follow-up action besides.
class FillSummaryBar : public QFrame
{
    Q_OBJECT
public:
    explicit FillSummaryBar(QWidget *parent = nullptr);

    // Shows a run's summary in place of the one shown, without a follow-up action.
    void showSummary(const FillSummary &summary);
    // Takes the summary away (the bar hides); the follow-up action goes with it.
    void clear();
    bool hasSummary() const { return m_hasSummary; }
    const FillSummary &summary() const { return m_summary; }

    // The one action offered after this summary, such as filling the form for the next traveller
    // of a group; empty text takes it away. A new summary starts without one.
    void setFollowUp(const QString &text);

    // The links of the fields left, in the summary's order (all of them, also those not shown
    // until the traveller asks for the rest). A field the run did not find in the page is named
    // without a link.
    QList<QToolButton *> fieldLinks() const { return m_links; }

    // The bar's last stop for Tab (its close button): what follows the bar in the window's tab
    // order comes after it.
    QWidget *lastInTabOrder() const;

Q_SIGNALS:
    // The traveller chose the link of a field.
    void fieldChosen(const NeedsYouField &field);
    void followUpRequested();
    // The traveller closed the bar; hadFocus: the keyboard was in it (and has to go somewhere).
    void dismissed(bool hadFocus);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void dismiss();
    void showAllLinks();
    void updateTabOrder();

    FillSummary m_summary;
    bool m_hasSummary = false;
    QLabel *m_icon;
    QLabel *m_headline;
    QWidget *m_fields;
    FlowLayout *m_fieldsFlow;
    QLabel *m_fieldsCaption;
    QToolButton *m_more;
    QWidget *m_warningRow;
    QLabel *m_warning;
    QPushButton *m_followUp;
    QToolButton *m_close;
    QList<QToolButton *> m_links;
    QList<QWidget *> m_names; // the links and the plain names, in order
};
