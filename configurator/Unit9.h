#pragma once
// "LAN": the wired network settings: device name, send interval, address mode, addresses and server.
// In automatic mode the instrument takes its address from the network; its static address, mask and
// gateway stay greyed, unread and unsent.
#include "configurator/NetworkWindow.h"

class QRadioButton;

class TForm9LAN : public TNetworkForm
{
    Q_OBJECT
public:
    explicit TForm9LAN(QWidget* parent = nullptr);

    QRadioButton* RadioButtonIPAuto = nullptr;
    QRadioButton* RadioButtonIPStatic = nullptr;

    void RadioButtonIPAutoClick();
    void RadioButtonIPStaticClick();

    void EnableControls() override;
    void DisableControls() override;

protected:
    NetworkFields Fields() const override;
    void ShowFields(const NetworkFields& fields) override;
    bool ReadAll() override;
    QList<QWidget*> OwnControls() const override;

private:
    void SelectMode(bool staticAddress);
    void FollowMode();
};
