/*
 * Keeps a run's first stop reason, stored before listeners are signalled.
 */
#include "fill_run_control.h"

void FillRunControl::stop(FillStop reason)
{
    if (reason == FillStop::none || m_stop != FillStop::none)
        return;
    m_stop = reason;
    Q_EMIT stopRequested(reason);
}
