/*
 * Builds the live readings window: a chart with temperature and humidity on a fixed left axis (-30
 * to 100), pressure on a right axis (70 to 120), three coloured label panels in a right-hand
 * column, and a polling interval list. The window does no polling of its own. Its start/stop
 * button and interval list drive FormSetting's Timer2, and closing it shows the main window again
 * and stops that timer. Each resize lays the column out again and reapplies the pressure rule.
 * Moving the mouse over a temperature or humidity point shows its value in a floating label.
 */
#include "monitor/device/Read.h"
#include "monitor/core/DeviceLink.h"
#include "monitor/core/MainTexts.h"
#include "monitor/core/Settings.h"
#include "monitor/device/Measurement.h"
#include "monitor/device/setting.h"
#include "platform/Chart.h"
#include "platform/FormatSettings.h"
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <array>

TFormRead* FormRead = nullptr;

namespace {
// Each colour is used by both a panel's first label and its series, so a panel matches its curve.
const QColor TempColor = SettingColor(4541926);
const QColor HumiColor = SettingColor(12623647);
const QColor PressColor = SettingColor(751182);

// Same order as ComboBoxInterval's items, so item index k polls every IntervalMs[k] ms: index 9,
// "5 часов", is 18000000 ms. A new item needs an entry in both lists.
constexpr std::array<int, 12> IntervalMs{2000,    10000,   20000,   30000,    60000,    600000,
                                         1200000, 1800000, 3600000, 18000000, 36000000, 86400000};

void SetLabelColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// Fills the caller's three label pointers: a is the tall top label, b and c are the two rows below
// it.
QWidget* MakePanel(QWidget* parent, QLabel*& a, QLabel*& b, QLabel*& c, int top)
{
    auto* panel = new QWidget(parent);
    panel->setGeometry(0, top, 180, 90);
    a = new QLabel(panel);
    a->setGeometry(8, 4, 170, 40);
    b = new QLabel(panel);
    b->setGeometry(8, 46, 170, 20);
    c = new QLabel(panel);
    c->setGeometry(8, 66, 170, 20);
    return panel;
}
} // namespace

int LiveIntervalMs(int itemIndex)
{
    // currentIndex() is -1 on an empty list, which returns 0 here, and ComboBoxIntervalChange
    // leaves the timer as it is for 0.
    if (itemIndex < 0 || itemIndex >= static_cast<int>(IntervalMs.size()))
        return 0;
    return IntervalMs[static_cast<std::size_t>(itemIndex)];
}

QString FormatOneDecimal(double value)
{
    QString text = FormatSettings::Current().FloatToStrF(value, 15, 1);
    const QChar sep = FormatSettings::Current().DecimalSeparator();
    // Skips a leading minus sign so negative values lose their leading zero too. With ',' as
    // separator, "0,5" becomes ",5" and "-0,5" becomes "-,5", while "10,5" stays as it is because
    // its first two characters are "10".
    const int at = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (text.mid(at, 2) == QString(QLatin1Char('0')) + sep)
        text.remove(at, 1);
    return text;
}

TFormRead::TFormRead(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Мониторинг:"));
    resize(840, 480);

    ChartRead = new Chart(this);
    ChartRead->setGeometry(0, 0, 641, 480);
    ChartRead->SetBackWallColor(Qt::white);
    ChartRead->SetPanelColor(Qt::white);
    ChartAxis& left = ChartRead->LeftAxis();
    left.automatic = false;
    left.minimum = -30;
    left.maximum = 100;
    left.increment = 10;
    left.title.lines = {QStringLiteral("Температура, °С / Влажность, %")};
    ChartAxis& right = ChartRead->RightAxis();
    right.automatic = false;
    right.minimum = 70;
    right.maximum = 120;
    right.increment = 5;
    right.grid = false;
    right.title.lines = {QStringLiteral("Давление, кПа")};
    ChartRead->SetLegendAlignment(LegendPosition::Top);
    // Added in this order so temperature, humidity and pressure get the indexes 0, 1 and 2 that
    // the header notes give them.
    Series2 = ChartRead->AddSeries(QStringLiteral("Температура, °С"));
    Series1 = ChartRead->AddSeries(QStringLiteral("Влажность, %"));
    Series3 = ChartRead->AddSeries(QStringLiteral("Давление, кПа"), VerticalAxis::Right);
    const std::array<std::pair<LineSeries*, QColor>, 3> looks{
        {{Series2, TempColor}, {Series1, HumiColor}, {Series3, PressColor}}};
    for (const auto& [series, color] : looks) {
        series->SetColor(color);
        series->SetLineWidth(2);
    }
    ChartRead->Invalidate();
    connect(ChartRead, &Chart::ChartMouseMove, this, &TFormRead::ChartReadMouseMove);

    // A child of the chart, so it is placed in the chart's coordinates, next to the pointer
    // position the chart reports.
    LabelV = new QLabel(ChartRead);
    LabelV->hide();

    ButtonReg = new QPushButton(QStringLiteral("Регистратор"), this);
    ButtonReg->setEnabled(false);
    ButtonReg->hide();
    connect(ButtonReg, &QPushButton::clicked, this, &TFormRead::ButtonRegClick);
    ButtonStartMon = new QPushButton(MainTexts::Start(), this);
    ButtonStartMon->setEnabled(false);
    ButtonStartMon->hide();
    connect(ButtonStartMon, &QPushButton::clicked, this, &TFormRead::ButtonStartMonClick);

    // Panels start at 40, 140 and 240 and are 90 high, leaving 10 px gaps. FormResize sets only
    // their x.
    Panel1 = MakePanel(this, Label1, Label4, Label5, 40);
    Panel2 = MakePanel(this, Label2, Label6, Label7, 140);
    Panel3 = MakePanel(this, Label3, Label8, Label9, 240);

    LabelInterval = new QLabel(QStringLiteral("Интервал опроса:"), this);
    LabelInterval->setGeometry(0, 340, 180, 20);
    ComboBoxInterval = new QComboBox(this);
    ComboBoxInterval->setGeometry(0, 362, 180, 24);
    ComboBoxInterval->addItems(
        {QStringLiteral("2 секунды"), QStringLiteral("10 секунд"), QStringLiteral("20 секунд"),
         QStringLiteral("30 секунд"), QStringLiteral("1 минута"), QStringLiteral("10 минут"),
         QStringLiteral("20 минут"), QStringLiteral("30  минут"), QStringLiteral("1 час"),
         QStringLiteral("5 часов"), QStringLiteral("10 часов"), QStringLiteral("24 часа")});
    ComboBoxInterval->setCurrentIndex(0);
    connect(ComboBoxInterval, &QComboBox::activated, this, &TFormRead::ComboBoxIntervalChange);

    // FormCreate needs the panel labels, and FormResize needs Panel3 and Series3, so both run
    // last.
    FormCreate();
    FormResize();
}

void TFormRead::FormCreate()
{
    SetLabelColor(Label1, TempColor);
    SetLabelColor(Label2, HumiColor);
    SetLabelColor(Label3, PressColor);
}

void TFormRead::FormResize()
{
    // Only the chart's width changes, so its height stays 480 and both buttons sit 30 px above its
    // bottom. At width 840 the chart is 645 wide and the column starts at x = 650.
    const int w = width();
    const int h = ChartRead->height();
    ButtonReg->move(4, h - 30);
    ButtonStartMon->move(w - ButtonStartMon->width() - 20, h - 30);
    ChartRead->resize(w - 195, ChartRead->height());
    for (QWidget* widget : {Panel1, Panel2, Panel3, static_cast<QWidget*>(LabelInterval),
                            static_cast<QWidget*>(ComboBoxInterval)})
        widget->move(w - 190, widget->y());
    ApplyPressureRule();
}

void TFormRead::FormShow()
{
    ApplyPressureRule();
}

void TFormRead::ApplyPressureRule()
{
    // The caption set in the constructor has no "№ 261", so pressure stays shown until the caption
    // names that series.
    const bool pressure = !windowTitle().contains(QStringLiteral("№ 261"));
    Panel3->setVisible(pressure);
    Series3->SetActive(pressure);
    ChartRead->RightAxis().visible = pressure;
    ChartRead->Invalidate();
}

void TFormRead::FormClose()
{
    if (mainWindowLink)
        mainWindowLink->Window()->show();
    if (FormSetting)
        FormSetting->Timer2->stop();
}

void TFormRead::ButtonRegClick()
{
    // Stops the measurement timer through FormClose, so the button goes back to "Start" and the
    // next click starts the timer again.
    FormClose();
    ButtonStartMon->setText(MainTexts::Start());
}

void TFormRead::ButtonStartMonClick()
{
    if (!FormSetting)
        return;
    // The button's text is the only record of the state: any text other than Start counts as
    // running and stops the timer.
    if (ButtonStartMon->text() == MainTexts::Start()) {
        FormSetting->Timer2->start();
        ButtonStartMon->setText(MainTexts::Stop());
    } else {
        FormSetting->Timer2->stop();
        ButtonStartMon->setText(MainTexts::Start());
    }
}

// Connected to activated, which Qt emits only on a user's choice. The setCurrentIndex(0) in the
// constructor does not reach here.
void TFormRead::ComboBoxIntervalChange()
{
    if (!FormSetting)
        return;
    const int ms = LiveIntervalMs(ComboBoxInterval->currentIndex());
    if (ms > 0)
        FormSetting->Timer2->setInterval(ms);
}

void TFormRead::ChartReadMouseMove(int x, int y)
{
    struct Probe
    {
        LineSeries* series;
        const char* prefix;
        const char* unit;
    };
    // Only temperature and humidity are probed, in that order. The first series whose Clicked
    // gives a non-negative index wins.
    const std::array<Probe, 2> probes{{{Series2, "t = ", " °C"}, {Series1, "RH = ", " %"}}};
    for (const Probe& probe : probes) {
        const int index = probe.series->Clicked(x, y);
        if (index < 0)
            continue;
        LabelV->setText(QString::fromUtf8(probe.prefix) + FormatOneDecimal(probe.series->Value(index)) +
                        QString::fromUtf8(probe.unit));
        LabelV->adjustSize();
        LabelV->move(x + 5, y - 15);
        LabelV->show();
        return;
    }
    // No point under the pointer: the label is hidden and emptied.
    LabelV->hide();
    LabelV->clear();
}

void TFormRead::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TFormRead::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormShow();
}

void TFormRead::closeEvent(QCloseEvent* event)
{
    // FormClose runs before the base handler finishes the close.
    FormClose();
    QWidget::closeEvent(event);
}
