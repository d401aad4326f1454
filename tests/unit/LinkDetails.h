#pragma once
// What the HID link wrote to the standard error output while a piece of a test ran.
#include <QLoggingCategory>
#include <QStringList>
#include <functional>

inline QStringList LinkDetailsOf(const std::function<void()>& run)
{
    static QStringList* captured = nullptr;
    QStringList lines;
    captured = &lines;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
            if (QLatin1String(context.category) == QLatin1String("zef.hid"))
                captured->append(text);
        });
    run();
    qInstallMessageHandler(previous);
    captured = nullptr;
    return lines;
}
