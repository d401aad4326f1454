/*
 * Adds the LAN address mode to the shared network window: two radio buttons choose between
 * automatic and static addressing. Either button becoming selected calls FollowMode, which enables
 * the address rows only in static mode while no operation runs. Fields and ShowFields add the mode
 * to the base fields. ReadAll reads the static address, mask and gateway only when the instrument
 * reports static mode.
 */
#include "configurator/Unit9.h"

#include "configurator/Named.h"
#include "protocol/HidReport.h"
#include <QGroupBox>
#include <QRadioButton>

TForm9LAN::TForm9LAN(QWidget* parent)
    : TNetworkForm(parent, "Form9LAN", QStringLiteral("LAN"), NetworkKind::LAN)
{
    RadioButtonIPAuto =
        Named(new QRadioButton(QStringLiteral("Получить IP-адрес  автоматически"), GroupBoxNet),
              "RadioButtonIPAuto");
    RadioButtonIPStatic =
        Named(new QRadioButton(QStringLiteral("Использовать следующий IP-адрес:"), GroupBoxNet),
              "RadioButtonIPStatic");
    AddNetWide(RadioButtonIPAuto);
    AddNetWide(RadioButtonIPStatic);
    AddAddressRows();
    // Each runs when its button becomes selected: by the user, the defaults or a read.
    connect(RadioButtonIPAuto, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioButtonIPAutoClick();
    });
    connect(RadioButtonIPStatic, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioButtonIPStaticClick();
    });
    // The defaults select a mode, and the toggled connections above then run FollowMode, so the
    // address rows start in the matching state.
    ButtonWiFiDefaultClick();
}

QList<QWidget*> TForm9LAN::OwnControls() const
{
    return {RadioButtonIPAuto, RadioButtonIPStatic};
}

void TForm9LAN::FollowMode()
{
    // Busy() keeps the address rows greyed during an operation, even in static mode.
    const bool enabled = RadioButtonIPStatic->isChecked() && !Busy();
    for (QWidget* control : AddressControls())
        control->setEnabled(enabled);
}

void TForm9LAN::RadioButtonIPAutoClick()
{
    FollowMode();
}

void TForm9LAN::RadioButtonIPStaticClick()
{
    FollowMode();
}

void TForm9LAN::SelectMode(bool staticAddress)
{
    (staticAddress ? RadioButtonIPStatic : RadioButtonIPAuto)->setChecked(true);
}

void TForm9LAN::EnableControls()
{
    SetControlsEnabled(true);
    // The base enables every control, so FollowMode runs afterwards to grey the address rows again
    // in automatic mode.
    FollowMode();
}

void TForm9LAN::DisableControls()
{
    SetControlsEnabled(false);
}

NetworkFields TForm9LAN::Fields() const
{
    NetworkFields fields = TNetworkForm::Fields();
    fields.staticAddress = RadioButtonIPStatic->isChecked();
    return fields;
}

void TForm9LAN::ShowFields(const NetworkFields& fields)
{
    // The mode is selected before the base shows the other fields; its toggled signal updates
    // which address rows are enabled.
    SelectMode(fields.staticAddress);
    TNetworkForm::ShowFields(fields);
}

bool TForm9LAN::ReadAll()
{
    // Every helper below is given the verified read, so each one returns false on the first failed
    // read.
    const ParamRead read = &TSettingsForm::ReadParamVerified;
    if (!ReadInterval(read) || !ReadNameInto(read, parDeviceName, EditDeviceName))
        return false;
    const std::optional<std::int32_t> mode = ReadParamVerified(parIPStatic);
    if (!mode)
        return false;
    SelectMode(*mode != 0);
    // In automatic mode these three are skipped and keep whatever text they already showed.
    if (RadioButtonIPStatic->isChecked() &&
        !(ReadAddress(read, parIPAddr, EditIPAddr) && ReadAddress(read, parMask, EditMask) &&
          ReadAddress(read, parGateway, EditGateway)))
        return false;
    // The server address and port are read in both modes.
    return ReadAddress(read, parServerAddr, EditServer) && ReadPort(read);
}
