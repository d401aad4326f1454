#pragma once
// "Время": reads and sets the instrument's clock. Until the user touches the pickers or reads the
// instrument, they follow the computer's clock, so "Сохранить" right away sets the computer's time.
#include "configurator/SettingsFrame.h"

class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimeEdit;
class QTimer;

class TForm6Time : public TSettingsForm
{
    Q_OBJECT
public:
    explicit TForm6Time(QWidget* parent = nullptr);

    QGroupBox* GroupBoxRTC = nullptr;
    QLabel* LabelTime = nullptr;
    QTimeEdit* TimePickerRTC = nullptr;
    QLabel* LabelDate = nullptr;
    QDateEdit* DatePickerRTC = nullptr;
    QPushButton* ButtonReadDClock = nullptr;
    QPushButton* ButtonTimeWrite = nullptr;
    QTimer* Timer3 = nullptr;

    void ButtonReadDClockClick();
    void ButtonTimeWriteClick();
    void Timer3Timer();
    void FormShow();
    void TimePickerRTCChange();
    void TimePickerRTCClick();
    void DatePickerRTCChange();
    void DatePickerRTCClick();

    void EnableControls() override;
    void DisableControls() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetPickers(const QDateTime& moment);
    void SetControlsEnabled(bool enabled);
};
