#pragma once
// Shared set-up for the form tests: a pinned Russian locale, dialogs that answer from a queue,
// a fixed clock, settings in a temporary directory, and binary logs written from record fields.
#include "../fixtures/LogFixtures.h"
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

// A log of the given records, with its end marker unless told otherwise; the path, or empty when it
// could not be written.
inline QString WriteLog(const QString& path, std::vector<sLogRecord> records, bool endMarker = true)
{
    if (endMarker)
        records.push_back(EndMarkerRecord());
    return WriteLogFile(path, LogBytes(records)) ? path : QString();
}

// Records one step apart, from the shared builder (tests/fixtures/LogFixtures.h).
inline std::vector<sLogRecord> Series(int count, const QDateTime& start, int stepSeconds,
                                      std::uint8_t code = 0x57)
{
    return RecordSeries(count, start, stepSeconds, code);
}

} // namespace GuiTest

#include "monitor/MonitorForms.h"
#include "monitor/core/BlocksData.h"
#include "monitor/core/main.h"
#include "monitor/reports/graphSet.h"
#include "platform/StringGrid.h"
#include "platform/Volumes.h"
#include <QComboBox>
#include <QRadioButton>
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

// A load of `rows` minute records, every seventh without pressure, shown in kPa or in mm Hg: rows that
// cross the grid's 4,096-row chunks, with texts of both units and empty pressures among them.
inline StringGrid& LoadLongLogWithGaps(MonitorForms& forms, int rows, bool mmHg)
{
    auto records = Series(rows, QDateTime(QDate(2024, 3, 15), QTime(0, 0)), 60);
    for (int i = 0; i < rows; i += 7)
        records[std::size_t(i)].code = 0x53; // no pressure
    forms.Load(WriteLog(forms.File("data.log"), records));
    if (mmHg) {
        FormMain->N12Click();
        FormGraphSet->RadioButtonPmm->setChecked(true);
        FormGraphSet->ButtonCloseClick();
    }
    return *FormMain->StringGridFiltr;
}

// The dialog answers with the given item of its list (-1: the last one, "Все блоки").
inline void AnswerBlockChoice(int item)
{
    TForm1::SetAnswerHook([item](TForm1& dialog) {
        dialog.ComboBox1->setCurrentIndex(item < 0 ? dialog.ComboBox1->count() - 1 : item);
        dialog.Button1Click();
    });
}
} // namespace GuiTest
