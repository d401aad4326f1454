#pragma once
// What the Wi-Fi and LAN windows share: the device name, the send interval, the network group with the
// instrument's address, mask, gateway, server and port, the three buttons, and the defaults, read and
// write built on them. Each window adds its own rows to the network group and its own reads.
#include "configurator/InstrumentTexts.h"
#include "configurator/NetworkSettings.h"
#include "configurator/SettingsFrame.h"
#include <QList>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TNetworkForm : public TSettingsForm
{
    Q_OBJECT
public:
    QLabel* LabelNameDev = nullptr;
    QLineEdit* EditDeviceName = nullptr;
    QLabel* LabelInt = nullptr;
    QComboBox* ComboBoxWiFiInterval = nullptr;
    QGroupBox* GroupBoxNet = nullptr;
    QLabel* LabelIP = nullptr;
    QLineEdit* EditIPAddr = nullptr;
    QLabel* LabelMask = nullptr;
    QLineEdit* EditMask = nullptr;
    QLabel* LabelGetway = nullptr;
    QLineEdit* EditGateway = nullptr;
    QLabel* LabelServer = nullptr;
    QLineEdit* EditServer = nullptr;
    QLabel* LabelPort = nullptr;
    QLineEdit* EditPort = nullptr;
    QPushButton* ButtonWiFiDefault = nullptr;
    QPushButton* ButtonWiFiReadAll = nullptr;
    QPushButton* ButtonWiFiWriteAll = nullptr;

    void ButtonWiFiDefaultClick();
    void ButtonWiFiReadAllClick();
    void ButtonWiFiWriteAllClick();

protected:
    TNetworkForm(QWidget* parent, const char* objectName, const QString& caption, NetworkKind kind);

    // The network group's grid: a window adds its own rows, then the address rows below them.
    QGridLayout* NetGrid() const;
    QLineEdit* AddNetRow(QLabel*& label, const char* labelName, const QString& caption, const char* editName);
    // A control across both columns of the network group.
    void AddNetWide(QWidget* control);
    void AddAddressRows();

    // The fields as the write takes them, and shown from defaults: each window adds its own.
    virtual NetworkFields Fields() const;
    virtual void ShowFields(const NetworkFields& fields);
    // The window's reads in its order, each field filled as its reply comes in; false once one failed.
    virtual bool ReadAll() = 0;
    // The window's controls beyond the shared ones, greyed and restored with them.
    virtual QList<QWidget*> OwnControls() const = 0;

    bool ReadInterval(ParamRead read);
    bool ReadNameInto(ParamRead read, std::uint16_t base, QLineEdit* edit);
    bool ReadAddress(ParamRead read, std::uint16_t number, QLineEdit* edit);
    bool ReadPort(ParamRead read);

    // The labels and fields of the address, mask, gateway, server and port.
    QList<QWidget*> AddressControls() const;
    void SetControlsEnabled(bool enabled);

private:
    // The group's rows come after the buttons are made; Tab still reaches them in the order shown.
    void FollowInTabOrder(QWidget* control);

    const NetworkKind kind;
    int netRows = 0;
    QWidget* lastNetControl = nullptr;
};
