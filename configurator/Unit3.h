#pragma once
// "Регистратор": the instrument's logging settings. The main window keeps its interval list fitting
// the selected series.
#include "configurator/SettingsFrame.h"
#include <cstdint>

class QComboBox;
class QLabel;

class TForm2Registrator : public TSettingsForm
{
    Q_OBJECT
public:
    explicit TForm2Registrator(QWidget* parent = nullptr);

    // The selected instrument's series, handed over with the handle when the window is opened.
    std::uint16_t series = 0;

    QLabel* LabelInterval = nullptr;
    QComboBox* ComboBoxLogInterval = nullptr;

    void EnableControls() override;
    void DisableControls() override;
};
