#include "dialog_answer.h"

#include <QCoro/QCoroSignal>
#include <QDialog>
#include <QPointer>

#include <memory>

namespace {

// Settles once, on the dialog's answer or its destruction, whichever comes first. A queued
// finished signal can arrive after the dialog is gone, so the watcher lives apart from it.
class AnswerWatcher : public QObject
{
    Q_OBJECT
public:
    explicit AnswerWatcher(QDialog *dialog)
    {
        connect(dialog, &QDialog::finished, this, [this](int code) {
            if (!m_code)
                m_code = code;
            Q_EMIT settled();
        });
        connect(dialog, &QObject::destroyed, this, &AnswerWatcher::settled);
    }

    std::optional<int> code() const { return m_code; }

Q_SIGNALS:
    void settled();

private:
    std::optional<int> m_code;
};

} // namespace

QCoro::Task<std::optional<int>> dialogAnswer(QDialog *dialog)
{
    if (!dialog)
        co_return std::nullopt;
    const auto watcher = std::make_unique<AnswerWatcher>(dialog);
    co_await qCoro(watcher.get(), &AnswerWatcher::settled);
    co_return watcher->code();
}

#include "dialog_answer.moc"
