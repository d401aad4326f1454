#pragma once
// Shared set-up for the form tests: a pinned Russian locale, dialogs that answer from a queue,
// a fixed clock, settings in a temporary directory, and binary logs written from record fields.
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/FormatSettings.h"
#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace GuiTest {

// The moment every form test lives in: the two-digit years of the logs fall into 1975..2074.
inline QDateTime FixedNow()
{
    return QDateTime(QDate(2025, 6, 15), QTime(12, 0, 0));
}

inline void PinEnvironment()
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    FormatSettings::Set(QLocale(QLocale::Russian, QLocale::Russia));
    Dialogs::SetTestMode(true);
    Dialogs::ClearShownMessages();
    Clock::SetNow([] { return FixedNow(); });
    Clock::SetFake(true);
}

// One 16-byte log record as the instrument writes it.
struct Record
{
    std::uint8_t mult = 0x00; // high nibble: interval multiplier
    std::uint8_t code = 0x57; // high nibble: interval index (5: 60 s), low nibble: quantities (7: T, RH, P)
    std::uint8_t sec = 0, min = 0, hour = 0, day = 1, month = 1, year = 24;
    std::int16_t t10 = 230;
    std::uint16_t rh10 = 450;
    std::uint16_t p10 = 1013;
};

// Records one interval apart, starting at the given time, with values that change per record.
inline std::vector<Record> Series(int count, QDateTime start, int stepSeconds, std::uint8_t code = 0x57)
{
    std::vector<Record> records;
    for (int i = 0; i < count; ++i) {
        const QDateTime at = start.addSecs(qint64(i) * stepSeconds);
        Record r;
        r.code = code;
        r.sec = std::uint8_t(at.time().second());
        r.min = std::uint8_t(at.time().minute());
        r.hour = std::uint8_t(at.time().hour());
        r.day = std::uint8_t(at.date().day());
        r.month = std::uint8_t(at.date().month());
        r.year = std::uint8_t(at.date().year() % 100);
        r.t10 = std::int16_t(200 + i);
        r.rh10 = std::uint16_t(400 + i);
        r.p10 = std::uint16_t(1000 + i);
        records.push_back(r);
    }
    return records;
}

inline QByteArray Encode(const std::vector<Record>& records, bool endMarker = true)
{
    QByteArray bytes;
    for (const Record& r : records) {
        const char raw[16] = {char(r.mult),
                              char(r.code),
                              char(r.sec),
                              char(r.min),
                              char(r.hour),
                              char(r.day),
                              char(r.month),
                              char(r.year),
                              char(r.t10 & 0xFF),
                              char((r.t10 >> 8) & 0xFF),
                              char(r.rh10 & 0xFF),
                              char(r.rh10 >> 8),
                              char(r.p10 & 0xFF),
                              char(r.p10 >> 8),
                              0,
                              0};
        bytes.append(raw, 16);
    }
    if (endMarker) {
        QByteArray marker(16, char(0xFF));
        bytes.append(marker);
    }
    return bytes;
}

inline QString WriteLog(const QString& path, const std::vector<Record>& records, bool endMarker = true)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(Encode(records, endMarker));
    return path;
}

} // namespace GuiTest

#include "monitor/MonitorForms.h"
#include "monitor/core/BlocksData.h"
#include "monitor/core/main.h"
#include "platform/Volumes.h"
#include <QComboBox>
#include <QDir>
#include <QTextStream>

namespace GuiTest {
// The seven windows of the monitor over a temporary settings directory and no volumes.
class MonitorForms
{
public:
    // iniText: the settings file's content before the start; empty: no file.
    // path: where the settings live; empty: a fresh temporary directory.
    explicit MonitorForms(const QString& iniText = {}, const QString& path = {})
    {
        PinEnvironment();
        Volumes::SetProvider([] { return std::vector<Volume>{}; });
        settingsPath = path.isEmpty() ? dir.filePath(QStringLiteral("qarl64.dip")) : path;
        if (!iniText.isEmpty())
            WriteText(settingsPath, iniText);
        TFormMain::SetSettingsPathOverride(settingsPath);
        CreateMonitorForms();
    }
    ~MonitorForms()
    {
        TForm1::SetAnswerHook({});
        DestroyMonitorForms();
        TFormMain::SetSettingsPathOverride({});
        Volumes::SetProvider({});
        ini = sIni{};
    }
    MonitorForms(const MonitorForms&) = delete;
    MonitorForms& operator=(const MonitorForms&) = delete;

    // Closes the program and starts it again over the same settings file.
    void Restart()
    {
        FormMain->close();
        DestroyMonitorForms();
        ini = sIni{};
        CreateMonitorForms();
    }

    // Loads one file through the open road and the load tick.
    void Load(const QString& path)
    {
        FormMain->OpenDataFile(path);
        FormMain->TimerLoadTimer();
    }

    QString File(const QString& name) const { return dir.filePath(name); }

    static void WriteText(const QString& path, const QString& text)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text.toUtf8());
    }

    QTemporaryDir dir;
    QString settingsPath;
};

// The dialog answers with the given item of its list (-1: the last one, "Все блоки").
inline void AnswerBlockChoice(int item)
{
    TForm1::SetAnswerHook([item](TForm1& dialog) {
        dialog.ComboBox1->setCurrentIndex(item < 0 ? dialog.ComboBox1->count() - 1 : item);
        dialog.Button1Click();
    });
}
} // namespace GuiTest
