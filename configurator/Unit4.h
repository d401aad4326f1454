#pragma once
// "Wi-Fi": the Wi-Fi link's network settings: device name, send interval, network name and passphrase,
// addresses and server.
#include "configurator/NetworkWindow.h"

class TForm4WiFi : public TNetworkForm
{
    Q_OBJECT
public:
    explicit TForm4WiFi(QWidget* parent = nullptr);

    QLabel* LabelNameNet = nullptr;
    QLineEdit* EditNetName = nullptr;
    QLabel* LabelPassw = nullptr;
    QLineEdit* EditPassw = nullptr;

    void EnableControls() override;
    void DisableControls() override;

protected:
    NetworkFields Fields() const override;
    void ShowFields(const NetworkFields& fields) override;
    bool ReadAll() override;
    QList<QWidget*> OwnControls() const override;
};
