// The configurator's device table and selection, and the handles it and the windows hold.
#include "configurator/DeviceRegistry.h"
#include "simulator/SimulatedHid.h"

#include <gtest/gtest.h>

namespace {

class DeviceRegistryTest : public testing::Test
{
protected:
    DeviceRegistry::Outcome Scan()
    {
        return registry.Adopt(ScanDevices(ConfiguratorScanRules, report).table);
    }

    SimulatedHid sim;
    sHidReport report;
    DeviceRegistry registry;
};

TEST_F(DeviceRegistryTest, SelectionFollowsIdentityAcrossScans)
{
    sim.bus.AddInstrument(L"1A0001", 1234, 1);
    sim.bus.AddInstrument(L"1C0001", 5678);

    EXPECT_EQ(Scan().state, DeviceRegistry::State::Pending); // nothing chosen yet: entry 0 becomes the choice
    EXPECT_EQ(registry.hDevice, InvalidHandle);
    const DeviceRegistry::Outcome found = Scan();
    EXPECT_EQ(found.state, DeviceRegistry::State::Found);
    EXPECT_EQ(found.index, 0);
    EXPECT_EQ(registry.hDevice, registry.Table()[0].handle);
    EXPECT_EQ(registry.ItemTexts(), (QStringList{"Серия 261 номер 1234", "Серия 28 номер 5678"}));

    ASSERT_TRUE(registry.Choose(1));
    EXPECT_FALSE(registry.Choose(2));
    EXPECT_EQ(registry.selSeries, 28);
    EXPECT_EQ(Scan().index, 1);

    sim.bus.Unplug(1);
    const DeviceRegistry::Outcome lost = Scan();
    EXPECT_EQ(lost.state, DeviceRegistry::State::Pending);
    EXPECT_EQ(registry.hDevice, InvalidHandle);
    EXPECT_EQ(registry.selSeries, 261);

    sim.bus.Unplug(0);
    EXPECT_EQ(Scan().state, DeviceRegistry::State::None);
    EXPECT_EQ(registry.selSeries, 0);
    EXPECT_TRUE(registry.selNumber.isEmpty());
}

TEST_F(DeviceRegistryTest, AHeldHandleOutlivesItsTable)
{
    sim.bus.AddInstrument(L"1A0001", 1234, 1);
    Scan();
    Scan();
    HeldHandle window(registry.hDevice);
    const DeviceHandle held = registry.hDevice;
    EXPECT_EQ(HeldHandle::Holders(held), 2);

    for (int i = 0; i < 20; ++i)
        Scan();
    EXPECT_EQ(sim.bus.OpenHandleCount(), 2); // the table's and the window's
    EXPECT_TRUE(HidLink::Instance().IsOpen(held));

    window = registry.hDevice; // the window takes the new one and lets go of the old
    EXPECT_FALSE(HidLink::Instance().IsOpen(held));
    EXPECT_EQ(sim.bus.OpenHandleCount(), 1);
    window = registry.hDevice; // handed the same again
    EXPECT_EQ(HeldHandle::Holders(registry.hDevice), 2);
}

} // namespace
