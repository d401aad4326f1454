#pragma once
// "RS-485": the RS-485 port: network address, baud rate, parity and the device name.
#include "configurator/SettingsFrame.h"

class TForm5RS485 : public TSettingsForm
{
    Q_OBJECT
public:
    explicit TForm5RS485(QWidget* parent = nullptr);

    void EnableControls() override;
    void DisableControls() override;
};
