#pragma once
// The configurator's nine windows over a simulated HID bus, with the Russian locale, dialogs that
// answer from a queue, a fixed clock and a sleeper that does not sleep. Scans run only when a test
// calls Scan().
#include "configurator/Forms.h"
#include "configurator/Unit1.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/FormatSettings.h"
#include "simulator/SimScenario.h"
#include "simulator/SimulatedHid.h"
#include <QListWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <memory>
#include <sstream>

namespace ConfiguratorTest {

inline QDateTime& Now()
{
    static QDateTime now(QDate(2024, 3, 15), QTime(13, 45, 30));
    return now;
}

// Serials whose first two characters give these series (parameter 110 adds the third digit).
inline const char* const Series23 = "17A0001";
inline const char* const Series25 = "19A0001";
inline const char* const Series26 = "1AA0001";
inline const char* const Series28 = "1CA0001";
inline const char* const Series30 = "1EA0001";

class ConfiguratorForms
{
public:
    enum class Link { Simulated, Unbound };

    explicit ConfiguratorForms(Link link = Link::Simulated)
    {
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        FormatSettings::Set(QLocale(QLocale::Russian, QLocale::Russia));
        Dialogs::SetTestMode(true);
        Dialogs::ClearShownMessages();
        Now() = QDateTime(QDate(2024, 3, 15), QTime(13, 45, 30));
        Clock::SetNow([] { return Now(); });
        Clock::SetFake(true);
        if (link == Link::Simulated)
            sim = std::make_unique<SimulatedHid>();
    }
    ~ConfiguratorForms()
    {
        DestroyConfiguratorForms();
        sim.reset();
        Clock::SetNow({});
    }
    ConfiguratorForms(const ConfiguratorForms&) = delete;
    ConfiguratorForms& operator=(const ConfiguratorForms&) = delete;

    // The windows in the program's order; the scan timer is left to the test.
    void Create()
    {
        CreateConfiguratorForms();
        mainForm1->Timer1->stop();
    }

    void Scan(int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            mainForm1->Timer1Timer();
            mainForm1->Timer1->stop();
        }
    }

    // The devices on the bus and the windows made; the first scan selects the first instrument, the
    // second finds it and hands it to the windows.
    void Start(const QString& devices)
    {
        AddDevices(devices);
        Create();
        Scan(2);
    }

    // Adds the devices of a scenario text (tests/simulator/README.md) to the bus.
    void AddDevices(const QString& scenario)
    {
        std::istringstream in(scenario.toStdString());
        std::string error;
        QVERIFY2(LoadScenario(in, sim->bus, error), error.c_str());
    }

    // An instrument of the given serial (series) and number, as scenario text.
    static QString Instrument(const char* serial, int number, int seriesDigit = 0)
    {
        return QStringLiteral("[instrument]\nserial = %1\nnumber = %2\nseriesDigit = %3\n")
            .arg(QLatin1String(serial))
            .arg(number)
            .arg(seriesDigit);
    }

    // Every request that reached an interface, in order.
    std::vector<SimRequest> Requests(int interfaceIndex) const { return sim->bus.RequestsTo(interfaceIndex); }
    // The requests of one settings window: those after the first `from` of the interface.
    std::vector<SimRequest> RequestsSince(int interfaceIndex, std::size_t from) const
    {
        const auto all = Requests(interfaceIndex);
        return {all.begin() + qsizetype(std::min(from, all.size())), all.end()};
    }

    static QStringList Lines(const QListWidget* list)
    {
        QStringList lines;
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text().section(QStringLiteral(" -> "), 1);
        return lines;
    }

    std::unique_ptr<SimulatedHid> sim;
};

// Command, parameter and value of a request, as "6 36 4696" (parameter and value only where the
// command carries them), for comparing request sequences at a glance.
inline QString Describe(const SimRequest& r)
{
    const int param = r[2] | r[3] << 8;
    const auto value = std::int32_t(std::uint32_t(r[4]) | std::uint32_t(r[5]) << 8 |
                                    std::uint32_t(r[6]) << 16 | std::uint32_t(r[7]) << 24);
    switch (r[1]) {
    case 5:
        return QStringLiteral("5 %1").arg(param);
    case 6:
        return QStringLiteral("6 %1 %2").arg(param).arg(value);
    default:
        return QString::number(r[1]);
    }
}

inline QStringList Describe(const std::vector<SimRequest>& requests)
{
    QStringList texts;
    for (const SimRequest& r : requests)
        texts << Describe(r);
    return texts;
}

} // namespace ConfiguratorTest
