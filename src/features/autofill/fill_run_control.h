#pragma once

#include "autofill_models.h"

#include <QObject>

// The handle on one running fill. Whoever runs it stops it (the traveller cancelled, the time
// limit passed, the page raised a dialog); the script in the page is then told to stop at its
// next pause, and the run answers with what was filled until then.
class FillRunControl : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    FillStop stopReason() const { return m_stop; }
    bool isStopped() const { return m_stop != FillStop::none; }
    // The first reason given stands; later ones change nothing.
    void stop(FillStop reason);

Q_SIGNALS:
    void stopRequested(FillStop reason);

private:
    FillStop m_stop = FillStop::none;
};
