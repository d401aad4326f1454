#pragma once
// "Критические уровни": the four alarm levels of the instrument, each with its switch, value in
// tenths and hold time.
#include "configurator/Levels.h"
#include "configurator/SettingsFrame.h"
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TForm7Levels : public TSettingsForm
{
    Q_OBJECT
public:
    explicit TForm7Levels(QWidget* parent = nullptr);

    QGroupBox* GroupBoxTLim = nullptr;
    QCheckBox* CheckBoxTLimU = nullptr;
    QLineEdit* EditTLimU = nullptr;
    QLabel* LabelTLimU = nullptr;
    QComboBox* ComboBoxTLimU = nullptr;
    QCheckBox* CheckBoxTLimD = nullptr;
    QLineEdit* EditTLimD = nullptr;
    QLabel* LabelTLimD = nullptr;
    QComboBox* ComboBoxTLimD = nullptr;
    QGroupBox* GroupBoxRHLim = nullptr;
    QCheckBox* CheckBoxRHLimU = nullptr;
    QLineEdit* EditRHLimU = nullptr;
    QLabel* LabelRHLimU = nullptr;
    QComboBox* ComboBoxRHLimU = nullptr;
    QCheckBox* CheckBoxRHLimD = nullptr;
    QLineEdit* EditRHLimD = nullptr;
    QLabel* LabelRHLimD = nullptr;
    QComboBox* ComboBoxRHLimD = nullptr;
    QPushButton* ButtonDefaults = nullptr;
    QPushButton* ButtonLimitsRead = nullptr;
    QPushButton* ButtonLimitsWrite = nullptr;

    void ButtonLimitsReadClick();
    void ButtonLimitsWriteClick();
    void ButtonDefaultsClick();
    void CheckBoxTLimUClick();
    void CheckBoxTLimDClick();
    void CheckBoxRHLimUClick();
    void CheckBoxRHLimDClick();

    void EnableControls() override;
    void DisableControls() override;

protected:
    void InstrumentChanged() override;

private:
    // One level's controls, in the order of LevelIndex.
    struct LevelRow
    {
        QCheckBox* box;
        QLineEdit* edit;
        QLabel* label;
        QComboBox* hold;
    };
    std::array<LevelRow, LevelCount> Rows() const;
    QGroupBox* CreateLevelFrame(const char* name, const QString& caption);
    void AddLevelRow(QGroupBox* frame, int row, const QString& suffix, const QString& caption,
                     QCheckBox*& box, QLineEdit*& edit, QLabel*& label, QComboBox*& hold);
    void FollowSwitch(LevelIndex level);
    void SetLevelEnabled(LevelIndex level, bool enabled);
    void SetControlsEnabled(bool enabled);
    bool ReadLevels();

    // The hold code each list last read from the window's instrument; written back while its list has
    // no item chosen.
    std::array<std::int32_t, LevelCount> holdCodesRead{};
};
