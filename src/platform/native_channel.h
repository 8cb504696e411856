#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <QCoro/QCoroTask>

#include <chrono>

// A named channel to native code: a method call with a map of arguments, answered with one value.
// On this desktop the channel "windows_ocr" is served by the kelmor-ocr process, started per call
// with the arguments as its command line (never through a shell) and its standard output as the
// answer. Every failure — no such channel or method, the service missing, failing to start,
// crashing, running past its time limit or exiting with an error — throws std::runtime_error with
// a sentence a person can act on.
class NativeChannel
{
public:
    explicit NativeChannel(QString name);

    QCoro::Task<QVariant> invokeMethod(QString method, QVariantMap arguments);

    // The kelmor-ocr program: KELMOR_OCR_PATH if set, else beside the running program, else where
    // the package installs it (libexec/kelmor/ next to the program's bin/), else the build tree's
    // copy, else whatever PATH finds. Empty when none exists.
    static QString ocrServicePath();

    static constexpr std::chrono::milliseconds kTimeLimit {30'000};

private:
    QCoro::Task<QVariant> runOcrService(QString imagePath, QString xmlPath);

    QString m_name;
};
