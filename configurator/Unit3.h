#pragma once
// "Регистратор": the instrument's logging settings: the interval, the logged quantities, the start at
// the next power-up and, for series 26, a start and stop at a set date and time (hidden controls that
// carry what was read back to the instrument). The main window keeps the interval list fitting the
// selected series.
#include "configurator/LoggerSettings.h"
#include "configurator/SettingsFrame.h"
#include <cstdint>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimeEdit;

class TForm2Registrator : public TSettingsForm
{
    Q_OBJECT
public:
    explicit TForm2Registrator(QWidget* parent = nullptr);

    // The selected instrument's series, handed over with the handle when the window is opened.
    std::uint16_t series = 0;

    QLabel* LabelInterval = nullptr;
    QComboBox* ComboBoxLogInterval = nullptr;
    QGroupBox* GroupBoxRegDate = nullptr;
    QCheckBox* CheckBoxTemperatureLog = nullptr;
    QCheckBox* CheckBoxHumidityLog = nullptr;
    QCheckBox* CheckBoxPressureLog = nullptr;
    QGroupBox* GroupBoxLogOn = nullptr;
    QCheckBox* CheckBoxLogConf = nullptr;
    QCheckBox* CheckBoxAutoStart = nullptr;
    QLabel* LabelLogStartTime = nullptr;
    QTimeEdit* TimePickerLogStart = nullptr;
    QLabel* LabelLogStartDate = nullptr;
    QDateEdit* DatePickerLogStart = nullptr;
    QCheckBox* CheckBoxDateTimeStop = nullptr;
    QLabel* LabelLogStopTime = nullptr;
    QTimeEdit* TimePickerLogStop = nullptr;
    QLabel* LabelLogStopDate = nullptr;
    QDateEdit* DatePickerLogStop = nullptr;
    QPushButton* ButtonLogReadAll = nullptr;
    QPushButton* ButtonLogWriteAll = nullptr;

    void ButtonLogReadAllClick();
    void ButtonLogWriteAllClick();
    void FormShow();
    void CheckBoxAutoStartClick();
    void CheckBoxDateTimeStopClick();

    void EnableControls() override;
    void DisableControls() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Moment
    {
        QLabel* timeLabel;
        QTimeEdit* time;
        QLabel* dateLabel;
        QDateEdit* date;
    };
    Moment StartMoment() const;
    Moment StopMoment() const;
    void AddMoment(QGridLayout* grid, int row, const char* suffix, QLabel*& timeLabel, QTimeEdit*& time,
                   QLabel*& dateLabel, QDateEdit*& date);
    static void SetMomentEnabled(const Moment& moment, bool enabled);
    void SetControlsEnabled(bool enabled);
    static void ShowMoment(const Moment& moment, const QDateTime& at);
    static QDateTime MomentOf(const Moment& moment);

    LoggerFields Fields() const;
    bool ReadAll();
    bool ReadStartStop();

    LoggerReadBack readBack;
};
