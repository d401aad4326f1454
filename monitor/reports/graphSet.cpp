/*
 * Builds the chart-appearance tool window and moves settings both ways between its controls and
 * ini.graph. The constructor builds the groups, then records bindings that pair each colour panel,
 * slider and check box with an sGraphSet member; FormCreate reads every binding into its control,
 * and ApplySettings writes every binding back. Grid, density, font, axis-title and some colour
 * controls change FormMain->Chart at once. Everything else waits until the window is closed, when
 * ApplySettings also converts the tables' pressure column if the unit changed and pushes title,
 * legend and limit-series settings to the chart. State is shared through ini, FormMain and the
 * global FormGraphSet.
 */
#include "monitor/reports/graphSet.h"

#include "monitor/core/MainRules.h"
#include "monitor/core/main.h"
#include "monitor/reports/ColorPanel.h"
#include "monitor/reports/IntervalFilter.h"
#include "monitor/reports/PressureUnit.h"
#include "platform/Chart.h"
#include "platform/Dialogs.h"
#include "platform/FormatSettings.h"
#include "platform/StringGrid.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

// Set by the constructor; the destructor clears it only while it still points at that same window.
TFormGraphSet* FormGraphSet = nullptr;

namespace {
// FormShow compares this with the current text of the main window's data-source combo, so it must
// match that combo's item exactly for the limit boxes to be enabled.
const QString memorySourceText = QStringLiteral("Память прибора");

QLabel* NewLabel(const QString& text, QWidget* parent)
{
    return new QLabel(text, parent);
}
} // namespace

// Order matters: the controls and layout come first, then the tab order and bindings that need
// their pointers, then FormCreate, which walks the bindings.
TFormGraphSet::TFormGraphSet(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowCloseButtonHint)
{
    FormGraphSet = this;
    setObjectName(QStringLiteral("FormGraphSet"));
    setWindowTitle(QStringLiteral("Вид"));

    // Each visible quantity gets one line-colour and one point-colour panel, and each gets a width
    // slider and a point-size slider, all from 1 to 10.
    const QString line = QStringLiteral("Цвет линии"), point = QStringLiteral("Цвет точек");
    Panel5 = NewPanel(line);
    Panel15 = NewPanel(point);
    Panel10 = NewPanel(line);
    Panel20 = NewPanel(point);
    Panel30 = NewPanel(line);
    Panel35 = NewPanel(point);
    Panel29 = NewPanel(line);
    Panel31 = NewPanel(point);
    Panel32 = NewPanel(line);
    Panel33 = NewPanel(point);
    // The start value 2 lasts only until FormCreate loads the stored value without signals.
    TrackBar1 = NewBar(1, 10, 2);
    TrackBar11 = NewBar(1, 10, 2);
    TrackBar6 = NewBar(1, 10, 2);
    TrackBar16 = NewBar(1, 10, 2);
    TrackBar21 = NewBar(1, 10, 2);
    TrackBar22 = NewBar(1, 10, 2);
    TrackBar23 = NewBar(1, 10, 2);
    TrackBar24 = NewBar(1, 10, 2);
    TrackBar25 = NewBar(1, 10, 2);
    TrackBar26 = NewBar(1, 10, 2);
    const QString limitMin = QStringLiteral("Показывать min  порог на графике");
    const QString limitMax = QStringLiteral("Показывать max  порог на графике");
    // Made here rather than in BuildQuantity because they are passed into it; only temperature and
    // relative humidity have limit boxes.
    CheckBoxTLMin = new QCheckBox(limitMin, this);
    CheckBoxTLMax = new QCheckBox(limitMax, this);
    CheckBoxRHLMin = new QCheckBox(limitMin, this);
    CheckBoxRHLMax = new QCheckBox(limitMax, this);

    // Lines 2 to 5 of temperature and relative humidity: never shown, their settings pass through.
    ColorPanel** hiddenPanels[] = {&Panel6,  &Panel7,  &Panel8,  &Panel9,  &Panel16, &Panel17,
                                   &Panel18, &Panel19, &Panel11, &Panel12, &Panel13, &Panel14,
                                   &Panel21, &Panel22, &Panel23, &Panel24};
    // Captions cycle through i % 4 + 2, e.g. i = 5 gives "3". These panels stay in the colour
    // bindings, so FormCreate loads them and ApplySettings writes their stored colours back
    // unchanged.
    for (int i = 0; i < 16; ++i) {
        *hiddenPanels[i] = NewPanel(QString::number(i % 4 + 2));
        (*hiddenPanels[i])->hide();
    }
    // As with the panels, these hidden bars are bound, so their stored widths and sizes survive
    // each close.
    QSlider** hiddenBars[] = {&TrackBar2,  &TrackBar3,  &TrackBar4,  &TrackBar5, &TrackBar12, &TrackBar13,
                              &TrackBar14, &TrackBar15, &TrackBar7,  &TrackBar8, &TrackBar9,  &TrackBar10,
                              &TrackBar17, &TrackBar18, &TrackBar19, &TrackBar20};
    for (QSlider** bar : hiddenBars) {
        *bar = NewBar(1, 10, 2);
        (*bar)->hide();
    }

    // Rows: 0 the general group across five columns, 1 one group per quantity, 2 the two axis
    // groups, 3 the close button.
    auto* grid = new QGridLayout(this);
    grid->addWidget(BuildGeneral(), 0, 0, 1, 5);
    grid->addWidget(BuildQuantity(QStringLiteral(" Температура "), Panel5, Panel15, TrackBar1, TrackBar11,
                                  CheckBoxTLMin, CheckBoxTLMax),
                    1, 0);
    grid->addWidget(BuildQuantity(QStringLiteral(" Влажность,от."), Panel10, Panel20, TrackBar6, TrackBar16,
                                  CheckBoxRHLMin, CheckBoxRHLMax),
                    1, 1);
    // Called without limit boxes; BuildQuantity skips the null ones.
    grid->addWidget(BuildQuantity(QStringLiteral(" Давление  "), Panel30, Panel35, TrackBar21, TrackBar22), 1,
                    2);
    grid->addWidget(
        BuildQuantity(QStringLiteral(" Влажность, аб. "), Panel29, Panel31, TrackBar23, TrackBar24), 1, 3);
    grid->addWidget(
        BuildQuantity(QStringLiteral("Температура TP "), Panel32, Panel33, TrackBar25, TrackBar26), 1, 4);
    auto* axes = new QHBoxLayout;
    axes->addWidget(BuildAxis(true));
    axes->addWidget(BuildAxis(false));
    grid->addLayout(axes, 2, 0, 1, 5);
    ButtonClose = new QPushButton(QStringLiteral("Закрыть"), this);
    grid->addWidget(ButtonClose, 3, 0, 1, 5);
    // The button calls close(), so it goes through closeEvent and applies the settings just like
    // the caption bar's close.
    connect(ButtonClose, &QPushButton::clicked, this, &TFormGraphSet::ButtonCloseClick);

    // The controls were made group by group of settings, not in the order the window shows them: Tab
    // goes row by row through the general group, then through the quantities and the two axes.
    QWidget* const tabOrder[] = {CheckBoxSAuto,    CheckBoxSInG,   RadioButtonPkPa,   RadioButtonPmm,
                                 CheckBoxLeg,      ComboBoxLeg,    CheckBoxNInG,      EditNameGraph,
                                 Button2,          TrackBar1,      TrackBar11,        CheckBoxTLMin,
                                 CheckBoxTLMax,    TrackBar6,      TrackBar16,        CheckBoxRHLMin,
                                 CheckBoxRHLMax,   TrackBar21,     TrackBar22,        TrackBar23,
                                 TrackBar24,       TrackBar25,     TrackBar26,        EditOL,
                                 ButtonOLFont,     TrackBarStMax,  TrackBarStMin,     CheckBoxGridL,
                                 TrackBarDensityL, CheckBoxGridLM, TrackBarDensityLM, EditOR,
                                 ButtonORFont,     TrackBarSRHMax, TrackBarSRHMin,    CheckBoxGridR,
                                 TrackBarDensityR, CheckBoxGridRM, TrackBarDensityRM, ButtonClose};
    // setTabOrder links pairs (0,1), (1,2) and so on; starting at 1 lets each widget be linked to
    // the one before it.
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);

    // These lists must follow the layout calls: Panel1, Panel2, Panel25 to Panel28 and the axis
    // bars exist only after BuildGeneral and BuildAxis ran, and earlier the pairs would hold null
    // pointers.
    const std::pair<ColorPanel*, int sGraphSet::*> colors[] = {
        {Panel1, &sGraphSet::cList},   {Panel2, &sGraphSet::cFon},    {Panel5, &sGraphSet::ct1},
        {Panel6, &sGraphSet::ct2},     {Panel7, &sGraphSet::ct3},     {Panel8, &sGraphSet::ct4},
        {Panel9, &sGraphSet::ct5},     {Panel10, &sGraphSet::crh1},   {Panel11, &sGraphSet::crh2},
        {Panel12, &sGraphSet::crh3},   {Panel13, &sGraphSet::crh4},   {Panel14, &sGraphSet::crh5},
        {Panel30, &sGraphSet::cpr1},   {Panel29, &sGraphSet::crha1},  {Panel32, &sGraphSet::cttr},
        {Panel15, &sGraphSet::cpt1},   {Panel16, &sGraphSet::cpt2},   {Panel17, &sGraphSet::cpt3},
        {Panel18, &sGraphSet::cpt4},   {Panel19, &sGraphSet::cpt5},   {Panel20, &sGraphSet::cprh1},
        {Panel21, &sGraphSet::cprh2},  {Panel22, &sGraphSet::cprh3},  {Panel23, &sGraphSet::cprh4},
        {Panel24, &sGraphSet::cprh5},  {Panel35, &sGraphSet::cppr1},  {Panel31, &sGraphSet::cprha1},
        {Panel33, &sGraphSet::cpttr},  {Panel25, &sGraphSet::cGridL}, {Panel26, &sGraphSet::cGridLM},
        {Panel27, &sGraphSet::cGridR}, {Panel28, &sGraphSet::cGridRM}};
    for (const auto& [panel, setting] : colors)
        Bind(panel, setting);
    // The hidden step bars are bound too, so the step KeepApart uses is loaded and saved even
    // though no one sees it.
    const std::pair<QSlider*, int sGraphSet::*> bars[] = {{TrackBarStMax, &sGraphSet::tMax},
                                                          {TrackBarStMin, &sGraphSet::tMin},
                                                          {TrackBarStStep, &sGraphSet::tStep},
                                                          {TrackBarSRHMax, &sGraphSet::rhMax},
                                                          {TrackBarSRHMin, &sGraphSet::rhMin},
                                                          {TrackBarSRHStep, &sGraphSet::rhStep},
                                                          {TrackBar1, &sGraphSet::st1},
                                                          {TrackBar2, &sGraphSet::st2},
                                                          {TrackBar3, &sGraphSet::st3},
                                                          {TrackBar4, &sGraphSet::st4},
                                                          {TrackBar5, &sGraphSet::st5},
                                                          {TrackBar6, &sGraphSet::srh1},
                                                          {TrackBar7, &sGraphSet::srh2},
                                                          {TrackBar8, &sGraphSet::srh3},
                                                          {TrackBar9, &sGraphSet::srh4},
                                                          {TrackBar10, &sGraphSet::srh5},
                                                          {TrackBar21, &sGraphSet::spr1},
                                                          {TrackBar23, &sGraphSet::srha1},
                                                          {TrackBar25, &sGraphSet::sttr},
                                                          {TrackBar11, &sGraphSet::spt1},
                                                          {TrackBar12, &sGraphSet::spt2},
                                                          {TrackBar13, &sGraphSet::spt3},
                                                          {TrackBar14, &sGraphSet::spt4},
                                                          {TrackBar15, &sGraphSet::spt5},
                                                          {TrackBar16, &sGraphSet::sprh1},
                                                          {TrackBar17, &sGraphSet::sprh2},
                                                          {TrackBar18, &sGraphSet::sprh3},
                                                          {TrackBar19, &sGraphSet::sprh4},
                                                          {TrackBar20, &sGraphSet::sprh5},
                                                          {TrackBar22, &sGraphSet::sppr1},
                                                          {TrackBar24, &sGraphSet::sprha1},
                                                          {TrackBar26, &sGraphSet::spttr},
                                                          {TrackBarDensityL, &sGraphSet::GridLDe},
                                                          {TrackBarDensityLM, &sGraphSet::GridLMCo},
                                                          {TrackBarDensityR, &sGraphSet::GridRDe},
                                                          {TrackBarDensityRM, &sGraphSet::GridRMCo}};
    for (const auto& [bar, setting] : bars)
        Bind(bar, setting);
    const std::pair<QCheckBox*, bool sGraphSet::*> checks[] = {
        {CheckBoxSAuto, &sGraphSet::Auto},    {CheckBoxSInG, &sGraphSet::SInG},
        {CheckBoxNInG, &sGraphSet::NInG},     {CheckBoxLeg, &sGraphSet::lVis},
        {CheckBoxGridL, &sGraphSet::GridL},   {CheckBoxGridLM, &sGraphSet::GridLM},
        {CheckBoxGridR, &sGraphSet::GridR},   {CheckBoxGridRM, &sGraphSet::GridRM},
        {CheckBoxTLMin, &sGraphSet::tLMin},   {CheckBoxTLMax, &sGraphSet::tLMax},
        {CheckBoxRHLMin, &sGraphSet::rhLMin}, {CheckBoxRHLMax, &sGraphSet::rhLMax}};
    for (const auto& [box, setting] : checks)
        Bind(box, setting);

    // The size is fixed from the hint taken after the settings are loaded, so the window cannot be
    // resized.
    FormCreate();
    setFixedSize(sizeHint());
}

TFormGraphSet::~TFormGraphSet()
{
    // Another window may have taken the global in the meantime; only the current one clears it.
    if (FormGraphSet == this)
        FormGraphSet = nullptr;
}

// The lambdas capture the panel, so one set of handlers serves every colour panel and learns which
// one fired.
ColorPanel* TFormGraphSet::NewPanel(const QString& caption)
{
    auto* panel = new ColorPanel(caption, this);
    connect(panel, &ColorPanel::MouseDown, this, [this, panel] { Panel1MouseDown(panel); });
    connect(panel, &ColorPanel::MouseUp, this, [this, panel] { Panel1MouseUp(panel); });
    connect(panel, &ColorPanel::Click, this, [this, panel] { PanelClick(panel); });
    return panel;
}

// A page step of 1 makes a click on the track move one unit, like the arrow keys; designed is only
// a start value.
QSlider* TFormGraphSet::NewBar(int minimum, int maximum, int designed)
{
    auto* bar = new QSlider(Qt::Horizontal, this);
    bar->setRange(minimum, maximum);
    bar->setValue(designed);
    bar->setPageStep(1);
    return bar;
}

// FormCreate and ApplySettings walk the same list, so each control is read from and written to the
// same sGraphSet member.
void TFormGraphSet::Bind(ColorPanel* panel, int sGraphSet::*setting)
{
    colorBindings.emplace_back(panel, setting);
}

void TFormGraphSet::Bind(QSlider* bar, int sGraphSet::*setting)
{
    barBindings.emplace_back(bar, setting);
}

void TFormGraphSet::Bind(QCheckBox* box, bool sGraphSet::*setting)
{
    checkBindings.emplace_back(box, setting);
}

// Fills Panel1, Panel2 and the general check boxes, name edit, legend combo and unit buttons; the
// tab order and bindings use these members afterwards.
QGroupBox* TFormGraphSet::BuildGeneral()
{
    auto* group = new QGroupBox(QStringLiteral(" Общее "), this);
    auto* grid = new QGridLayout(group);
    Panel1 = NewPanel(QStringLiteral("Цвет листа"));
    Panel2 = NewPanel(QStringLiteral("Цвет фона"));
    CheckBoxSAuto = new QCheckBox(QStringLiteral("Авто масштаб"), group);
    CheckBoxSInG = new QCheckBox(QStringLiteral("Серийный номер на графике"), group);
    CheckBoxNInG = new QCheckBox(QStringLiteral("Имя графика:"), group);
    EditNameGraph = new QLineEdit(group);
    Button2 = new QPushButton(QStringLiteral("..."), group);
    Button2->setFixedWidth(32);
    CheckBoxLeg = new QCheckBox(QStringLiteral("Легенда"), group);
    ComboBoxLeg = new QComboBox(group);
    // The item index is stored as lPos (0 left, 1 right, 2 top, 3 bottom) and passed to
    // LegendPosition in ApplySettings.
    ComboBoxLeg->addItems({QStringLiteral("слева"), QStringLiteral("справа"), QStringLiteral("сверху"),
                           QStringLiteral("снизу")});
    // Both buttons have the same parent group, so Qt keeps exactly one checked; FormCreate
    // replaces this start state with ini.mmHg.
    RadioButtonPkPa = new QRadioButton(QStringLiteral("кПа /"), group);
    RadioButtonPmm = new QRadioButton(QStringLiteral("мм рт.ст."), group);
    RadioButtonPkPa->setChecked(true);

    grid->addWidget(Panel1, 0, 0);
    grid->addWidget(Panel2, 1, 0);
    grid->addWidget(CheckBoxSAuto, 0, 1);
    grid->addWidget(CheckBoxLeg, 1, 1);
    grid->addWidget(ComboBoxLeg, 1, 2);
    grid->addWidget(CheckBoxSInG, 0, 3, 1, 2);
    grid->addWidget(CheckBoxNInG, 1, 3);
    grid->addWidget(EditNameGraph, 1, 4);
    grid->addWidget(Button2, 1, 5);
    auto* unit = new QHBoxLayout;
    unit->addWidget(NewLabel(QStringLiteral("Давление:"), group));
    unit->addWidget(RadioButtonPkPa);
    unit->addWidget(RadioButtonPmm);
    unit->addStretch(1);
    grid->addLayout(unit, 0, 6);
    // Column 4 holds the name edit, which takes all the spare width.
    grid->setColumnStretch(4, 1);

    // clicked fires only on user action, not on setChecked, so FormCreate and the cross-unchecking
    // in the title handlers do not reach these slots.
    connect(CheckBoxSAuto, &QCheckBox::clicked, this, &TFormGraphSet::CheckBoxSAutoClick);
    connect(CheckBoxSInG, &QCheckBox::clicked, this, &TFormGraphSet::CheckBoxSInGClick);
    connect(CheckBoxNInG, &QCheckBox::clicked, this, &TFormGraphSet::CheckBoxNInGClick);
    connect(CheckBoxLeg, &QCheckBox::clicked, this, &TFormGraphSet::CheckBoxLegClick);
    connect(Button2, &QPushButton::clicked, this, &TFormGraphSet::Button2Click);
    return group;
}

// limitMin and limitMax may be null; the group then has only its two colour panels and two
// sliders.
QGroupBox* TFormGraphSet::BuildQuantity(const QString& title, ColorPanel* line, ColorPanel* point,
                                        QSlider* width, QSlider* size, QCheckBox* limitMin,
                                        QCheckBox* limitMax)
{
    auto* group = new QGroupBox(title, this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(line, 0, 0);
    grid->addWidget(point, 0, 1);
    grid->addWidget(NewLabel(QStringLiteral("Толщина линии:"), group), 1, 0);
    grid->addWidget(width, 1, 1);
    grid->addWidget(NewLabel(QStringLiteral("Размер точек:"), group), 2, 0);
    grid->addWidget(size, 2, 1);
    // Limit boxes take the rows after the three fixed ones. The stretch row then keeps the content
    // at the top: temperature ends with its stretch at row 5, pressure at row 3.
    int row = 3;
    for (QCheckBox* box : {limitMin, limitMax})
        if (box)
            grid->addWidget(box, row++, 0, 1, 2);
    grid->setRowStretch(row, 1);
    return group;
}

// References to member pointers let one body fill either side: left fills the members bound to the
// t settings, right those bound to the rh settings.
QGroupBox* TFormGraphSet::BuildAxis(bool left)
{
    auto* group = new QGroupBox(this);
    auto* grid = new QGridLayout(group);
    QLineEdit*& edit = left ? EditOL : EditOR;
    QPushButton*& font = left ? ButtonOLFont : ButtonORFont;
    edit = new QLineEdit(group);
    font = new QPushButton(QStringLiteral("..."), group);
    font->setFixedWidth(32);
    grid->addWidget(NewLabel(QStringLiteral("Название:"), group), 0, 0);
    grid->addWidget(edit, 0, 1, 1, 4);
    grid->addWidget(font, 0, 5);

    // The maximum bar's range is its minimum bar's shifted up by one.
    QLabel*& scale = left ? LabelScaleL : LabelScaleR;
    scale = NewLabel(QStringLiteral("Шкала:"), group);
    QSlider*& maximum = left ? TrackBarStMax : TrackBarSRHMax;
    QSlider*& minimum = left ? TrackBarStMin : TrackBarSRHMin;
    QSlider*& step = left ? TrackBarStStep : TrackBarSRHStep;
    // The one-unit offset keeps a minimum possible below any maximum: if the left maximum sits at
    // its lowest, -30, KeepApart asks for -40, which the bar stops at -31.
    maximum = left ? NewBar(-30, 101, 40) : NewBar(0, 131, 70);
    minimum = left ? NewBar(-31, 100, 10) : NewBar(-1, 130, 80);
    // The step bar runs from 1 to 20 and stays hidden with its label; KeepApart still uses its
    // value as the gap it enforces.
    step = NewBar(1, 20, 10);
    QLabel*& maximumLabel = left ? LabelStMax : LabelSRHMax;
    QLabel*& minimumLabel = left ? LabelStMin : LabelSRHMin;
    QLabel*& stepLabel = left ? LabelStStep : LabelSRHStep;
    maximumLabel = NewLabel({}, group);
    minimumLabel = NewLabel({}, group);
    stepLabel = NewLabel({}, group);
    // Reserves room for the widest text; the minimum label shares the column, so neither slider
    // shifts as the numbers change length.
    maximumLabel->setMinimumWidth(
        QFontMetrics(font->font()).horizontalAdvance(QStringLiteral("Максимум: -888")));
    step->hide();
    stepLabel->hide();
    grid->addWidget(scale, 1, 0);
    grid->addWidget(maximumLabel, 1, 1);
    grid->addWidget(maximum, 1, 2, 1, 4);
    grid->addWidget(minimumLabel, 2, 1);
    grid->addWidget(minimum, 2, 2, 1, 4);

    QCheckBox*& major = left ? CheckBoxGridL : CheckBoxGridR;
    QCheckBox*& minor = left ? CheckBoxGridLM : CheckBoxGridRM;
    ColorPanel*& majorColor = left ? Panel25 : Panel27;
    ColorPanel*& minorColor = left ? Panel26 : Panel28;
    QLabel*& majorStep = left ? LabelGridStepL : LabelGridStepR;
    QLabel*& minorCount = left ? LabelGridStepLM : LabelGridStepRM;
    QSlider*& density = left ? TrackBarDensityL : TrackBarDensityR;
    QSlider*& minorDensity = left ? TrackBarDensityLM : TrackBarDensityRM;
    major = new QCheckBox(QStringLiteral("Основная"), group);
    minor = new QCheckBox(QStringLiteral("Дополнительная"), group);
    majorColor = NewPanel(QStringLiteral("Цвет"));
    minorColor = NewPanel(QStringLiteral("Цвет"));
    majorStep = NewLabel(QStringLiteral("Шаг:"), group);
    minorCount = NewLabel(QStringLiteral("Количество:"), group);
    // Major grid density runs from 1 to 10 and the minor count from 1 to 5, both starting at 3.
    density = NewBar(1, 10, 3);
    minorDensity = NewBar(1, 5, 3);
    grid->addWidget(NewLabel(QStringLiteral("Сетка:"), group), 3, 0);
    grid->addWidget(major, 3, 1);
    grid->addWidget(majorColor, 3, 2);
    grid->addWidget(majorStep, 3, 3);
    grid->addWidget(density, 3, 4, 1, 2);
    grid->addWidget(minor, 4, 1);
    grid->addWidget(minorColor, 4, 2);
    grid->addWidget(minorCount, 4, 3);
    grid->addWidget(minorDensity, 4, 4, 1, 2);

    // editingFinished fires on Enter or when focus leaves, so a title is applied once per edit,
    // not per keystroke.
    connect(edit, &QLineEdit::editingFinished, this,
            left ? &TFormGraphSet::EditOLExit : &TFormGraphSet::EditORExit);
    connect(font, &QPushButton::clicked, this,
            left ? &TFormGraphSet::ButtonOLFontClick : &TFormGraphSet::ButtonORFontClick);
    connect(maximum, &QSlider::valueChanged, this,
            left ? &TFormGraphSet::TrackBarStMaxChange : &TFormGraphSet::TrackBarSRHMaxChange);
    connect(minimum, &QSlider::valueChanged, this,
            left ? &TFormGraphSet::TrackBarStMinChange : &TFormGraphSet::TrackBarSRHMinChange);
    connect(step, &QSlider::valueChanged, this,
            left ? &TFormGraphSet::TrackBarStStepChange : &TFormGraphSet::TrackBarSRHStepChange);
    connect(major, &QCheckBox::clicked, this,
            left ? &TFormGraphSet::CheckBoxGridLClick : &TFormGraphSet::CheckBoxGridRClick);
    connect(minor, &QCheckBox::clicked, this,
            left ? &TFormGraphSet::CheckBoxGridLMClick : &TFormGraphSet::CheckBoxGridRMClick);
    connect(density, &QSlider::valueChanged, this,
            left ? &TFormGraphSet::TrackBarDensityLChange : &TFormGraphSet::TrackBarDensityRChange);
    connect(minorDensity, &QSlider::valueChanged, this,
            left ? &TFormGraphSet::TrackBarDensityLMChange : &TFormGraphSet::TrackBarDensityRMChange);
    return group;
}

// Every control takes its setting without running its handler, so that no rule meant for the
// user's moves (keeping the scale's minimum below its maximum) changes what was stored. The
// states that follow from the settings are shown afterwards.
void TFormGraphSet::FormCreate()
{
    // Stored colours are ints; SettingColor turns each into the panel's colour, and ApplySettings
    // reverses this with ColorSetting.
    const sGraphSet& g = ini.graph;
    for (const auto& [panel, setting] : colorBindings)
        panel->SetColor(SettingColor(g.*setting));
    for (const auto& [bar, setting] : barBindings) {
        // The blocker lives for one iteration, so neither KeepApart nor the density handlers run,
        // and the chart is not touched while loading.
        const QSignalBlocker quiet(bar);
        bar->setValue(g.*setting);
    }
    // setChecked emits toggled but not clicked, so no handler runs here either.
    for (const auto& [box, setting] : checkBindings)
        box->setChecked(g.*setting);
    // Of the two title options the name wins, as it did when the second was set after the first.
    if (g.SInG && g.NInG)
        CheckBoxSInG->setChecked(false);
    EditNameGraph->setText(g.tNInG);
    EditOL->setText(g.nOL);
    EditOR->setText(g.nOR);
    // An out-of-range lPos leaves the combo empty: e.g. 7 gives -1, which ApplySettings stores
    // back as lPos, and it then skips the legend alignment.
    ComboBoxLeg->setCurrentIndex(g.lPos >= 0 && g.lPos < ComboBoxLeg->count() ? g.lPos : -1);
    RadioButtonPmm->setChecked(ini.mmHg);
    RadioButtonPkPa->setChecked(!ini.mmHg);
    // Labels and enabled states are set here because every handler that would set them was
    // bypassed above.
    ShowScaleLabels();
    ShowDependentStates();
}

// Each label shows its caption followed by the bar's value, e.g. "Максимум: 40"; the hidden step
// labels are kept current too.
void TFormGraphSet::ShowScaleLabels()
{
    const auto show = [](QLabel* label, const char* name, const QSlider* bar) {
        label->setText(QString::fromUtf8(name) + QString::number(bar->value()));
    };
    show(LabelStMax, "Максимум: ", TrackBarStMax);
    show(LabelStMin, "Минимум: ", TrackBarStMin);
    show(LabelStStep, "Шаг: ", TrackBarStStep);
    show(LabelSRHMax, "Максимум: ", TrackBarSRHMax);
    show(LabelSRHMin, "Минимум: ", TrackBarSRHMin);
    show(LabelSRHStep, "Шаг: ", TrackBarSRHStep);
}

// The manual scale controls are enabled only while auto scale is off. Each grid box enables its
// own colour panel, step label and density bar.
void TFormGraphSet::ShowDependentStates()
{
    const bool manual = !CheckBoxSAuto->isChecked();
    for (QWidget* w :
         std::initializer_list<QWidget*>{LabelScaleL, LabelStMax, LabelStMin, LabelStStep, TrackBarStMax,
                                         TrackBarStMin, TrackBarStStep, LabelScaleR, LabelSRHMax, LabelSRHMin,
                                         LabelSRHStep, TrackBarSRHMax, TrackBarSRHMin, TrackBarSRHStep})
        w->setEnabled(manual);
    EditNameGraph->setEnabled(CheckBoxNInG->isChecked());
    ComboBoxLeg->setEnabled(CheckBoxLeg->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{Panel25, LabelGridStepL, TrackBarDensityL})
        w->setEnabled(CheckBoxGridL->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{Panel26, LabelGridStepLM, TrackBarDensityLM})
        w->setEnabled(CheckBoxGridLM->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{Panel27, LabelGridStepR, TrackBarDensityR})
        w->setEnabled(CheckBoxGridR->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{Panel28, LabelGridStepRM, TrackBarDensityRM})
        w->setEnabled(CheckBoxGridRM->isChecked());
}

// FormShow runs on every show, so the limit boxes follow the data source chosen since the last
// show.
void TFormGraphSet::showEvent(QShowEvent* event)
{
    FormShow();
    // Moves the top-left corner to the main window's centre less half this window's size, so the
    // two centres meet.
    move(FormMain->frameGeometry().center() - rect().center());
    QWidget::showEvent(event);
}

void TFormGraphSet::FormShow()
{
    // Limit lines belong to a log read from the instrument's memory; the boxes keep their state.
    const bool memory = FormMain->ComboBoxSourceData->currentText() == memorySourceText;
    // Disabling keeps each box's checked state, and ApplySettings still stores it and sets the
    // limit series from it.
    for (QCheckBox* box : {CheckBoxTLMin, CheckBoxTLMax, CheckBoxRHLMin, CheckBoxRHLMax})
        box->setEnabled(memory);
}

// Closing by the button or the caption bar applies; hiding from the main menu does not.
void TFormGraphSet::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

void TFormGraphSet::FormClose()
{
    // Applies on every close; hiding this window from the main menu skips this path.
    ApplySettings();
}

void TFormGraphSet::ButtonCloseClick()
{
    close();
}

void TFormGraphSet::ApplySettings()
{
    // Hidden first, so a message box from the pressure conversion does not appear over this
    // window.
    hide();
    sGraphSet& g = ini.graph;
    for (const auto& [panel, setting] : colorBindings)
        g.*setting = ColorSetting(panel->Color());
    for (const auto& [bar, setting] : barBindings)
        g.*setting = bar->value();
    for (const auto& [box, setting] : checkBindings)
        g.*setting = box->isChecked();
    g.tNInG = EditNameGraph->text();
    g.nOL = EditOL->text();
    g.nOR = EditOR->text();
    g.lPos = ComboBoxLeg->currentIndex();

    // The limit series follow the stored flags even while the boxes are disabled for a non-memory
    // source.
    const std::pair<LineSeries*, bool> limits[] = {{FormMain->SeriesTLMin, g.tLMin},
                                                   {FormMain->SeriesTLMax, g.tLMax},
                                                   {FormMain->SeriesRHLMin, g.rhLMin},
                                                   {FormMain->SeriesRHLMax, g.rhLMax}};
    for (const auto& [series, shown] : limits)
        series->SetActive(shown);

    // Must be set before the conversion, which compares it with FormMain->tableMmHg and may reset
    // it on failure.
    ini.mmHg = RadioButtonPmm->isChecked();
    QElapsedTimer phase;
    phase.start();
    ConvertPressureColumn();
    // Assignment replaces the list, so it holds only the latest close's two phases, measured in
    // nanoseconds.
    closingPhases = {{QStringLiteral("pressure conversion"), phase.nsecsElapsed()}};
    phase.restart();
    // Set after the conversion, which may have rewritten nOR with the new unit's text.
    FormMain->Chart->RightAxis().title.lines = QStringList{g.nOR};

    Chart& chart = *FormMain->Chart;
    // The title's lines are replaced only when the name is shown; a hidden title keeps its old
    // lines.
    chart.Title().visible = g.NInG;
    if (g.NInG)
        chart.Title().lines = QStringList{g.tNInG};
    chart.SetLegendVisible(CheckBoxLeg->isChecked());
    // lPos is -1 when the combo had no selection; the alignment is then left as it was.
    if (g.lPos >= 0)
        chart.SetLegendAlignment(LegendPosition(g.lPos));
    FormMain->ApplyGraphSettings();
    chart.update();
    closingPhases.emplace_back(QStringLiteral("appearance and series"), phase.nsecsElapsed());
}

// The tables hold their pressures in the unit of FormMain->tableMmHg. The unit's texts switch
// with the values, and only when every value could be converted.
void TFormGraphSet::ConvertPressureColumn()
{
    // Nothing to do when the tables already use the chosen unit.
    if (ini.mmHg == FormMain->tableMmHg)
        return;
    // Row 0 of each grid is its header: the shown grid is converted from row 1 to its last row,
    // the master grid from row 1 to its last record.
    StringGrid* shown = FormMain->StringGridFiltr;
    StringGrid* master = FormMain->StringGrid;
    const std::optional<QString> error =
        ConvertPressure({{shown, 1, shown->RowCount() - 1}, {master, 1, LastRecordRow(*master)}}, ini.mmHg,
                        FormatSettings::Current());
    // On failure the choice goes back to the tables' unit, so ini.mmHg and the buttons match the
    // data; the header, series title and axis title keep the old unit.
    if (error) {
        Dialogs::MessageBox(this, *error, QStringLiteral("Вид"), Dialogs::Ok, Dialogs::Error);
        ini.mmHg = FormMain->tableMmHg;
        RadioButtonPmm->setChecked(ini.mmHg);
        RadioButtonPkPa->setChecked(!ini.mmHg);
        return;
    }
    // Only after a full success do the stored unit and the texts that name it switch.
    FormMain->tableMmHg = ini.mmHg;
    FormMain->StringGridFiltrLabel->SetCells(5, 0, PressureTitle(ini.mmHg));
    FormMain->SeriesP->SetTitle(PressureTitle(ini.mmHg));
    EditOR->setText(RightAxisTitleIn(EditOR->text(), ini.mmHg));
    ini.graph.nOR = EditOR->text();
}

// Example: the maximum is 40 and the step 10; the minimum dragged to 45 is set to 30. That
// setValue fires valueChanged again, this time 30 < 40 so nothing changes, and the labels are
// redrawn.
void TFormGraphSet::KeepApart(QSlider* moved, QSlider* other, QSlider* step, bool movedIsMinimum)
{
    // The bar itself stops a result beyond its range at the range's end.
    if (movedIsMinimum && moved->value() >= other->value())
        moved->setValue(other->value() - step->value());
    else if (!movedIsMinimum && moved->value() <= other->value())
        moved->setValue(other->value() + step->value());
    ShowScaleLabels();
}

void TFormGraphSet::TrackBarStMinChange()
{
    KeepApart(TrackBarStMin, TrackBarStMax, TrackBarStStep, true);
}

void TFormGraphSet::TrackBarStMaxChange()
{
    KeepApart(TrackBarStMax, TrackBarStMin, TrackBarStStep, false);
}

void TFormGraphSet::TrackBarStStepChange()
{
    ShowScaleLabels();
}

void TFormGraphSet::TrackBarSRHMinChange()
{
    KeepApart(TrackBarSRHMin, TrackBarSRHMax, TrackBarSRHStep, true);
}

void TFormGraphSet::TrackBarSRHMaxChange()
{
    KeepApart(TrackBarSRHMax, TrackBarSRHMin, TrackBarSRHStep, false);
}

void TFormGraphSet::TrackBarSRHStepChange()
{
    ShowScaleLabels();
}

void TFormGraphSet::CheckBoxSAutoClick()
{
    ShowDependentStates();
}

void TFormGraphSet::Panel1MouseDown(ColorPanel* panel)
{
    // Sunken on press and raised on release give the panel a pressed-button look.
    panel->setFrameShadow(QFrame::Sunken);
}

void TFormGraphSet::Panel1MouseUp(ColorPanel* panel)
{
    panel->setFrameShadow(QFrame::Raised);
}

void TFormGraphSet::PanelClick(ColorPanel* panel)
{
    // The dialog opens on the last colour picked in any panel; cancelling changes nothing.
    const std::optional<QColor> chosen = Dialogs::ChooseColor(this, lastChosenColor);
    if (!chosen)
        return;
    lastChosenColor = *chosen;
    panel->SetColor(*chosen);
    Chart& chart = *FormMain->Chart;
    // A line's colour goes to the colour of its points too.
    const std::pair<ColorPanel*, ColorPanel*> lineAndPoints[] = {
        {Panel5, Panel15}, {Panel10, Panel20}, {Panel30, Panel35}, {Panel29, Panel31}, {Panel32, Panel33}};
    for (const auto& [line, points] : lineAndPoints)
        if (panel == line)
            points->SetColor(*chosen);
    // Only the page, the back wall and the grid colours reach the chart at once; other panel
    // colours are stored when ApplySettings runs on close.
    if (panel == Panel1)
        chart.SetPanelColor(*chosen);
    else if (panel == Panel2)
        chart.SetBackWallColor(*chosen);
    else if (panel == Panel25)
        chart.LeftAxis().gridColor = *chosen;
    else if (panel == Panel26)
        chart.LeftAxis().minorGridColor = *chosen;
    else if (panel == Panel27)
        chart.RightAxis().gridColor = *chosen;
    else if (panel == Panel28)
        chart.RightAxis().minorGridColor = *chosen;
    chart.Invalidate();
}

void TFormGraphSet::CheckBoxSInGClick()
{
    // The two title options exclude each other; setChecked on the other box does not fire its
    // clicked handler, so there is no loop.
    if (CheckBoxSInG->isChecked())
        CheckBoxNInG->setChecked(false);
    ShowDependentStates();
}

void TFormGraphSet::CheckBoxNInGClick()
{
    if (CheckBoxNInG->isChecked())
        CheckBoxSInG->setChecked(false);
    ShowDependentStates();
}

void TFormGraphSet::CheckBoxLegClick()
{
    ShowDependentStates();
}

void TFormGraphSet::CheckBoxGridLClick()
{
    // Grid switches act on the chart immediately, and ApplySettings also stores them on close
    // through the check bindings.
    FormMain->Chart->LeftAxis().grid = CheckBoxGridL->isChecked();
    FormMain->Chart->Invalidate();
    ShowDependentStates();
}

void TFormGraphSet::CheckBoxGridLMClick()
{
    FormMain->Chart->LeftAxis().minorGrid = CheckBoxGridLM->isChecked();
    FormMain->Chart->Invalidate();
    ShowDependentStates();
}

void TFormGraphSet::CheckBoxGridRClick()
{
    FormMain->Chart->RightAxis().grid = CheckBoxGridR->isChecked();
    FormMain->Chart->Invalidate();
    ShowDependentStates();
}

void TFormGraphSet::CheckBoxGridRMClick()
{
    FormMain->Chart->RightAxis().minorGrid = CheckBoxGridRM->isChecked();
    FormMain->Chart->Invalidate();
    ShowDependentStates();
}

void TFormGraphSet::TrackBarDensityLChange()
{
    // Density changes act on the chart immediately; while FormCreate loads them, signals are
    // blocked so this does not run.
    FormMain->Chart->LeftAxis().gridEvery = TrackBarDensityL->value();
    FormMain->Chart->Invalidate();
}

void TFormGraphSet::TrackBarDensityLMChange()
{
    FormMain->Chart->LeftAxis().minorTickCount = TrackBarDensityLM->value();
    FormMain->Chart->Invalidate();
}

void TFormGraphSet::TrackBarDensityRChange()
{
    FormMain->Chart->RightAxis().gridEvery = TrackBarDensityR->value();
    FormMain->Chart->Invalidate();
}

void TFormGraphSet::TrackBarDensityRMChange()
{
    FormMain->Chart->RightAxis().minorTickCount = TrackBarDensityRM->value();
    FormMain->Chart->Invalidate();
}

// Member pointers choose which of the three title font groups in ini.graph is read and written,
// and text is the chart element that gets the font.
void TFormGraphSet::ChooseTitleFont(QString sGraphSet::*name, int sGraphSet::*color, int sGraphSet::*size,
                                    int sGraphSet::*style, ChartText& text)
{
    sGraphSet& g = ini.graph;
    const std::optional<Dialogs::FontChoice> chosen =
        Dialogs::ChooseFont(this, {MainRules::ToFont(g.*name, g.*size, g.*style), SettingColor(g.*color)});
    if (!chosen)
        return;
    text.font = chosen->font;
    text.color = chosen->color;
    // Written straight into ini.graph, so a font choice is kept even if the window is only hidden
    // and never closed.
    g.*name = chosen->font.family();
    g.*color = ColorSetting(chosen->color);
    g.*size = chosen->font.pointSize();
    g.*style = MainRules::StyleBits(chosen->font);
    FormMain->Chart->Invalidate();
}

void TFormGraphSet::Button2Click()
{
    ChooseTitleFont(&sGraphSet::fNInG, &sGraphSet::cNInG, &sGraphSet::hNInG, &sGraphSet::sNInG,
                    FormMain->Chart->Title());
}

void TFormGraphSet::ButtonOLFontClick()
{
    ChooseTitleFont(&sGraphSet::fOL, &sGraphSet::cOL, &sGraphSet::hOL, &sGraphSet::sOL,
                    FormMain->Chart->LeftAxis().title);
}

void TFormGraphSet::ButtonORFontClick()
{
    ChooseTitleFont(&sGraphSet::fOR, &sGraphSet::cOR, &sGraphSet::hOR, &sGraphSet::sOR,
                    FormMain->Chart->RightAxis().title);
}

void TFormGraphSet::EditOLExit()
{
    // Stored and applied immediately; ApplySettings later reads the same text again.
    ini.graph.nOL = EditOL->text();
    FormMain->Chart->LeftAxis().title.lines = QStringList{ini.graph.nOL};
    FormMain->Chart->Invalidate();
}

void TFormGraphSet::EditORExit()
{
    // The pressure conversion may rewrite this title when the unit changes.
    ini.graph.nOR = EditOR->text();
    FormMain->Chart->RightAxis().title.lines = QStringList{ini.graph.nOR};
    FormMain->Chart->Invalidate();
}
