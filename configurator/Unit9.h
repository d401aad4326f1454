#pragma once
// "LAN": the wired network settings: device name, send interval, address mode, addresses and server.
#include "configurator/SettingsFrame.h"

class TForm9LAN : public TSettingsForm
{
    Q_OBJECT
public:
    explicit TForm9LAN(QWidget* parent = nullptr);

    void EnableControls() override;
    void DisableControls() override;
};
