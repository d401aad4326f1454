/*
 * Declares the RS-485 settings window as a TSettingsForm. Its widget pointers are public and start
 * null. Two click handlers serve the read and write buttons, and the Enable/Disable overrides
 * share one private SetControlsEnabled switch. A private ReadAll and an RS485ReadBack member hold
 * the window's reading logic and state.
 */
#pragma once
// "RS-485": the RS-485 port: network address, baud rate, parity and the device name.
#include "configurator/RS485Settings.h"
#include "configurator/SettingsFrame.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TForm5RS485 : public TSettingsForm
{
    Q_OBJECT
public:
    explicit TForm5RS485(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLineEdit* EditNetAddress = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* ComboBoxBaudrate = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* ComboBoxParity = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* EditDeviceName2 = nullptr;
    QPushButton* ButtonRead = nullptr;
    QPushButton* ButtonWrite = nullptr;

    void ButtonReadClick();
    void ButtonWriteClick();

    void EnableControls() override;
    void DisableControls() override;

protected:
    void InstrumentChanged() override;

private:
    bool ReadAll();
    void SetControlsEnabled(bool enabled);

    RS485ReadBack readBack;
};
