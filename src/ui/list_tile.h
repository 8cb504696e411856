#pragma once

#include <QAbstractButton>

class QFrame;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// One item of a list: an optional leading widget, a title with an optional subtitle below it, and
// an optional trailing widget. Clicking anywhere but on an interactive trailing widget emits
// clicked(); a tile that does nothing when tapped is made with setTappable(false).
class ListTile : public QAbstractButton
{
    Q_OBJECT
public:
    explicit ListTile(const QString &title, const QString &subtitle = QString(), QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_title; }
    // The title (also the tile's accessible text) and the subtitle, hidden while empty.
    void setTitle(const QString &title);
    void setSubtitle(const QString &subtitle);
    QLabel *subtitleLabel() const { return m_subtitle; }
    QWidget *leading() const { return m_leading; }
    QWidget *trailing() const { return m_trailing; }

    void setLeading(QWidget *widget);
    void setTrailing(QWidget *widget);
    // Less vertical padding, for lists of label/value pairs.
    void setDense(bool dense);
    // A tile that is not tappable shows no hover or press feedback and takes no focus.
    void setTappable(bool tappable);
    bool isTappable() const { return m_tappable; }

    // A label that shows icon at size x size device-independent pixels.
    static QLabel *iconLabel(const QIcon &icon, int size, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QHBoxLayout *m_row;
    QLabel *m_title;
    QLabel *m_subtitle;
    QWidget *m_leading = nullptr;
    QWidget *m_trailing = nullptr;
    bool m_tappable = true;
    bool m_hovered = false;
};

// A thin line between groups of list items.
QFrame *listDivider();

// A scrolling column that fills screen below its title bar; answers the column's layout.
QVBoxLayout *scrollingColumn(QWidget *screen);
