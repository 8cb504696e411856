#pragma once

#include "platform/toaster.h"

#include <QObject>
#include <QStringList>

// Every message a toaster shows from now on, in order.
class ToastLog : public QObject
{
public:
    explicit ToastLog(Toaster &toaster)
    {
        connect(&toaster, &Toaster::toastShown, this, [this](const QString &text) { m_texts << text; });
    }
    const QStringList &texts() const { return m_texts; }

private:
    QStringList m_texts;
};
