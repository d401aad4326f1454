#pragma once
// Texts of the main window that several places use, and those whose letters mix scripts: the degree
// sign is followed by a Cyrillic "С", and the dew point is "ТР" (Cyrillic) in the legend but "TP"
// (Latin) in the table headers.
#include <QString>
#include <QStringList>

namespace MainTexts {
// Captions of the read button. What the window is doing lives in its flags; these only show it.
inline QString Start()
{
    return QStringLiteral("Старт");
}
inline QString Stop()
{
    return QStringLiteral("Стоп");
}
inline QString Read()
{
    return QStringLiteral("Прочитать");
}

// Ids of the service key combinations Ctrl+Alt+Shift+F12, F11 and F10.
constexpr int HotKeyServicePanel = 15;
constexpr int HotKeyServicePages = 14;
constexpr int HotKeyRegistrar = 13;

inline QString LegendT()
{
    return QStringLiteral("Температура, °С");
}
inline QString LegendRH()
{
    return QStringLiteral("Влажность от., %");
}
inline QString LegendPkPa()
{
    return QStringLiteral("Давление, кПа");
}
inline QString LegendPmmHg()
{
    return QStringLiteral("Давление, мм рт. ст.");
}
inline QString LegendRHa()
{
    return QStringLiteral("Влажность аб., г/м3");
}
inline QString LegendTtr()
{
    return QStringLiteral("Температура ТР, °С");
}
inline QString DegreesC()
{
    return QStringLiteral("°С");
}

// Columns 0 to 8 of the measurement tables.
inline QStringList ColumnTitles()
{
    return {QStringLiteral("#"),
            QStringLiteral("Дата"),
            QStringLiteral("Время"),
            QStringLiteral("Температура, °С"),
            QStringLiteral("Влажность от., %"),
            QStringLiteral("Давление, кПа"),
            QStringLiteral("Дельта, с"),
            QStringLiteral("Влажность аб., г/м3"),
            QStringLiteral("Температура TP, °С")};
}
} // namespace MainTexts
