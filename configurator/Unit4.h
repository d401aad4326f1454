#pragma once
// "Wi-Fi": the Wi-Fi link's network settings: device name, send interval, network name and passphrase,
// addresses and server.
#include "configurator/SettingsFrame.h"

class TForm4WiFi : public TSettingsForm
{
    Q_OBJECT
public:
    explicit TForm4WiFi(QWidget* parent = nullptr);

    void EnableControls() override;
    void DisableControls() override;
};
