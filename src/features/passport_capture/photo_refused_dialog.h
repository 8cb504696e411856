#pragma once

#include <QDialog>

#include <QCoro/QCoroTask>

class QLabel;

// Says why the passport reader gave no answer for a photo, in words a traveller can act on, and
// offers the ways on: another photo, the zone's lines typed or pasted, the details by hand. It
// stays until the traveller closes it or takes a way on; the window behind stays usable.
class PhotoRefusedDialog : public QDialog
{
    Q_OBJECT
public:
    enum WayOn { Closed = 0, AnotherPhoto, PasteLines, ByHand };

    // refusal: the reader's reason ("NoZone", "ZoneUnclear", "DocumentNumberUncertain"...), or
    // empty when it gave none.
    explicit PhotoRefusedDialog(const QString &refusal, QWidget *parent = nullptr);

    // The explanation shown for a reason.
    static QString explanation(const QString &refusal);
};

// Shows the dialog over parent and completes with the way on chosen (Closed when it was closed or
// went away with its window).
QCoro::Task<PhotoRefusedDialog::WayOn> askWayOnAfterRefusal(QString refusal, QWidget *parent);
