#pragma once
// "Стирание памяти": erases the instrument's log memory, then waits the time the instrument needs.
#include "configurator/SettingsFrame.h"

class QLabel;
class QPushButton;
class QTimer;

class TForm8Memory : public TSettingsForm
{
    Q_OBJECT
public:
    explicit TForm8Memory(QWidget* parent = nullptr);

    QPushButton* ButtonLogMemErase = nullptr;
    QLabel* PanelLoad = nullptr;
    QTimer* TimerLoad = nullptr;
    int eraseTicks = 0;

    void ButtonLogMemEraseClick();
    void TimerLoadTimer();

    void EnableControls() override;
    void DisableControls() override;

protected:
    // Closing does not stop an erase, and its command may still be to come.
    bool WorksWhileClosed() const override;
    // The erase goes to the instrument it was started for, whatever the window is handed meanwhile.
    bool KeepsItsHandle() const override;
    void showEvent(QShowEvent* event) override;

private:
    void EndErase();
};
