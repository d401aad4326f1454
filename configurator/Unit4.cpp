/*
 * Completes the Wi-Fi window on top of TNetworkForm: it adds the network name and passphrase rows,
 * limits their typed length, adds the shared address rows and loads defaults. Fields and
 * ShowFields extend the base form's values with the two names, and OwnControls gives the base form
 * these extra widgets to enable and disable.
 */
#include "configurator/Unit4.h"

#include "platform/FormatSettings.h"
#include "platform/KeyFilters.h"
#include "protocol/HidReport.h"
#include <QLabel>
#include <QLineEdit>

TForm4WiFi::TForm4WiFi(QWidget* parent)
    : TNetworkForm(parent, "Form4WiFi", QStringLiteral("Wi-Fi"), NetworkKind::WiFi)
{
    EditNetName = AddNetRow(LabelNameNet, "LabelNameNet", QStringLiteral("Название сети:"), "EditNetName");
    // The passphrase shows in clear text: the user types it once and must see what goes to the instrument.
    EditPassw = AddNetRow(LabelPassw, "LabelPassw", QStringLiteral("Пароль:"), "EditPassw");
    KeyFilters::LimitTypedLength(EditNetName, NameMaxTyped);
    KeyFilters::LimitTypedLength(EditPassw, NameMaxTyped);
    AddAddressRows();
    KeyFilters::Install(EditMask, KeyFilters::Filter::Ip, FormatSettings::Current().DecimalSeparator());
    // Called last so the defaults land in controls that all exist by then.
    ButtonWiFiDefaultClick();
}

QList<QWidget*> TForm4WiFi::OwnControls() const
{
    return {LabelNameNet, EditNetName, LabelPassw, EditPassw};
}

void TForm4WiFi::EnableControls()
{
    SetControlsEnabled(true);
}

void TForm4WiFi::DisableControls()
{
    SetControlsEnabled(false);
}

NetworkFields TForm4WiFi::Fields() const
{
    NetworkFields fields = TNetworkForm::Fields();
    fields.netName = EditNetName->text();
    fields.passw = EditPassw->text();
    return fields;
}

void TForm4WiFi::ShowFields(const NetworkFields& fields)
{
    TNetworkForm::ShowFields(fields);
    EditNetName->setText(fields.netName);
    EditPassw->setText(fields.passw);
}

bool TForm4WiFi::ReadAll()
{
    const ParamRead read = &TSettingsForm::ReadParam;
    // The reads are chained with &&, so the first failure stops the rest, in this order: interval,
    // device name, network name, passphrase, four addresses, port.
    return ReadInterval(read) && ReadNameInto(read, parDeviceName, EditDeviceName) &&
           ReadNameInto(read, parNetName, EditNetName) && ReadNameInto(read, parNetPassw, EditPassw) &&
           ReadAddress(read, parIPAddr, EditIPAddr) && ReadAddress(read, parMask, EditMask) &&
           ReadAddress(read, parGateway, EditGateway) && ReadAddress(read, parServerAddr, EditServer) &&
           ReadPort(read);
}
