#pragma once
// The window of the chart appearance: created hidden at start from the settings, shown and
// hidden from the main menu. Some controls act on the chart at once; closing the window (its
// button or the caption bar) copies every control into the settings, converts the pressure
// column when the unit changed and has the main window apply the whole appearance.
#include "monitor/core/Settings.h"
#include <QWidget>
#include <utility>
#include <vector>

class ColorPanel;
struct ChartText;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

class TFormGraphSet : public QWidget
{
    Q_OBJECT
public:
    explicit TFormGraphSet(QWidget* parent = nullptr);
    ~TFormGraphSet() override;

    // General.
    ColorPanel* Panel1 = nullptr; // "Цвет листа"
    ColorPanel* Panel2 = nullptr; // "Цвет фона"
    QCheckBox* CheckBoxSAuto = nullptr;
    QCheckBox* CheckBoxSInG = nullptr;
    QCheckBox* CheckBoxNInG = nullptr;
    QLineEdit* EditNameGraph = nullptr;
    QPushButton* Button2 = nullptr;
    QCheckBox* CheckBoxLeg = nullptr;
    QComboBox* ComboBoxLeg = nullptr;
    QRadioButton* RadioButtonPkPa = nullptr;
    QRadioButton* RadioButtonPmm = nullptr;

    // Lines: colour, point colour, width and point size of temperature 1 to 5, relative
    // humidity 1 to 5, pressure, absolute humidity and dew point. Lines 2 to 5 lie outside the
    // window: they only carry their settings through it.
    ColorPanel *Panel5 = nullptr, *Panel6 = nullptr, *Panel7 = nullptr, *Panel8 = nullptr, *Panel9 = nullptr;
    ColorPanel *Panel15 = nullptr, *Panel16 = nullptr, *Panel17 = nullptr, *Panel18 = nullptr,
               *Panel19 = nullptr;
    ColorPanel *Panel10 = nullptr, *Panel11 = nullptr, *Panel12 = nullptr, *Panel13 = nullptr,
               *Panel14 = nullptr;
    ColorPanel *Panel20 = nullptr, *Panel21 = nullptr, *Panel22 = nullptr, *Panel23 = nullptr,
               *Panel24 = nullptr;
    ColorPanel *Panel30 = nullptr, *Panel35 = nullptr;
    ColorPanel *Panel29 = nullptr, *Panel31 = nullptr;
    ColorPanel *Panel32 = nullptr, *Panel33 = nullptr;
    QSlider *TrackBar1 = nullptr, *TrackBar2 = nullptr, *TrackBar3 = nullptr, *TrackBar4 = nullptr,
            *TrackBar5 = nullptr;
    QSlider *TrackBar11 = nullptr, *TrackBar12 = nullptr, *TrackBar13 = nullptr, *TrackBar14 = nullptr,
            *TrackBar15 = nullptr;
    QSlider *TrackBar6 = nullptr, *TrackBar7 = nullptr, *TrackBar8 = nullptr, *TrackBar9 = nullptr,
            *TrackBar10 = nullptr;
    QSlider *TrackBar16 = nullptr, *TrackBar17 = nullptr, *TrackBar18 = nullptr, *TrackBar19 = nullptr,
            *TrackBar20 = nullptr;
    QSlider *TrackBar21 = nullptr, *TrackBar22 = nullptr;
    QSlider *TrackBar23 = nullptr, *TrackBar24 = nullptr;
    QSlider *TrackBar25 = nullptr, *TrackBar26 = nullptr;
    QCheckBox* CheckBoxTLMin = nullptr;
    QCheckBox* CheckBoxTLMax = nullptr;
    QCheckBox* CheckBoxRHLMin = nullptr;
    QCheckBox* CheckBoxRHLMax = nullptr;

    // The left axis (temperature, relative humidity, dew point) and the right one (pressure,
    // absolute humidity).
    QLineEdit* EditOL = nullptr;
    QPushButton* ButtonOLFont = nullptr;
    QLabel* LabelScaleL = nullptr;
    QSlider *TrackBarStMax = nullptr, *TrackBarStMin = nullptr, *TrackBarStStep = nullptr;
    QLabel *LabelStMax = nullptr, *LabelStMin = nullptr, *LabelStStep = nullptr;
    QCheckBox* CheckBoxGridL = nullptr;
    ColorPanel* Panel25 = nullptr;
    QLabel* LabelGridStepL = nullptr;
    QSlider* TrackBarDensityL = nullptr;
    QCheckBox* CheckBoxGridLM = nullptr;
    ColorPanel* Panel26 = nullptr;
    QLabel* LabelGridStepLM = nullptr;
    QSlider* TrackBarDensityLM = nullptr;

    QLineEdit* EditOR = nullptr;
    QPushButton* ButtonORFont = nullptr;
    QLabel* LabelScaleR = nullptr;
    QSlider *TrackBarSRHMax = nullptr, *TrackBarSRHMin = nullptr, *TrackBarSRHStep = nullptr;
    QLabel *LabelSRHMax = nullptr, *LabelSRHMin = nullptr, *LabelSRHStep = nullptr;
    QCheckBox* CheckBoxGridR = nullptr;
    ColorPanel* Panel27 = nullptr;
    QLabel* LabelGridStepR = nullptr;
    QSlider* TrackBarDensityR = nullptr;
    QCheckBox* CheckBoxGridRM = nullptr;
    ColorPanel* Panel28 = nullptr;
    QLabel* LabelGridStepRM = nullptr;
    QSlider* TrackBarDensityRM = nullptr;

    QPushButton* ButtonClose = nullptr;

    void FormCreate();
    void FormShow();
    void FormClose();
    void ButtonCloseClick();
    // The closing steps.
    void ApplySettings();
    // How long the phases of the last closing steps took, in nanoseconds, for the benchmark.
    const std::vector<std::pair<QString, qint64>>& ClosingPhaseTimes() const { return closingPhases; }

    void CheckBoxSAutoClick();
    void TrackBarStMinChange();
    void TrackBarStMaxChange();
    void TrackBarStStepChange();
    void TrackBarSRHMinChange();
    void TrackBarSRHMaxChange();
    void TrackBarSRHStepChange();
    // A confirmed colour of any panel, and what it changes at once.
    void PanelClick(ColorPanel* panel);
    void Panel1MouseDown(ColorPanel* panel);
    void Panel1MouseUp(ColorPanel* panel);
    void CheckBoxSInGClick();
    void CheckBoxNInGClick();
    void CheckBoxLegClick();
    void CheckBoxGridLClick();
    void CheckBoxGridLMClick();
    void CheckBoxGridRClick();
    void CheckBoxGridRMClick();
    void TrackBarDensityLChange();
    void TrackBarDensityLMChange();
    void TrackBarDensityRChange();
    void TrackBarDensityRMChange();
    void Button2Click();
    void ButtonOLFontClick();
    void ButtonORFontClick();
    void EditOLExit();
    void EditORExit();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QGroupBox* BuildGeneral();
    QGroupBox* BuildQuantity(const QString& title, ColorPanel* line, ColorPanel* point, QSlider* width,
                             QSlider* size, QCheckBox* limitMin = nullptr, QCheckBox* limitMax = nullptr);
    QGroupBox* BuildAxis(bool left);
    ColorPanel* NewPanel(const QString& caption);
    QSlider* NewBar(int minimum, int maximum, int designed);
    void Bind(ColorPanel* panel, int sGraphSet::*setting);
    void Bind(QSlider* bar, int sGraphSet::*setting);
    void Bind(QCheckBox* box, bool sGraphSet::*setting);
    void KeepApart(QSlider* moved, QSlider* other, QSlider* step, bool movedIsMinimum);
    void ShowScaleLabels();
    void ShowDependentStates();
    void ChooseTitleFont(QString sGraphSet::*name, int sGraphSet::*color, int sGraphSet::*size,
                         int sGraphSet::*style, ChartText& text);
    void ConvertPressureColumn();

    std::vector<std::pair<ColorPanel*, int sGraphSet::*>> colorBindings;
    std::vector<std::pair<QSlider*, int sGraphSet::*>> barBindings;
    std::vector<std::pair<QCheckBox*, bool sGraphSet::*>> checkBindings;
    QColor lastChosenColor = Qt::black; // the colour dialog opens with it
    std::vector<std::pair<QString, qint64>> closingPhases;
};

extern TFormGraphSet* FormGraphSet;
