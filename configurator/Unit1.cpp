/*
 * Builds the main window: the device box and message list on the left, eight tool buttons on the
 * right, and a timer that scans for instruments. Each scan hands its table to the DeviceSelection,
 * which reports no instrument, a found selection or a pending one. The window then rebuilds the
 * box if its texts differ, passes the selection to the settings windows through SetDevice, and
 * enables the buttons the selected series allows. Choosing an item selects that entry and greys
 * the buttons until a later scan confirms it. Most buttons hand the current selection to their
 * window, and every window opens application-modal without blocking the scan.
 */
#include "configurator/Unit1.h"

#include "configurator/ButtonGlyphs.h"
#include "configurator/Forms.h"
#include "configurator/MainRules.h"
#include "configurator/MessageList.h"
#include "configurator/Unit10.h"
#include "configurator/Unit3.h"
#include "configurator/Unit4.h"
#include "configurator/Unit5.h"
#include "configurator/Unit6.h"
#include "configurator/Unit7.h"
#include "configurator/Unit8.h"
#include "configurator/Unit9.h"
#include "protocol/HidLink.h"
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <initializer_list>

namespace {
// The pause from the end of one scan to the start of the next, because the timer is stopped while
// a scan runs.
constexpr int ScanIntervalMs = 1000;
constexpr int ButtonSide = 84;
constexpr int GlyphSide = 56;

// Hints reused by SelectionFound, which clears a network button's tooltip when the series does not
// allow that button.
const QString wifiHint = QStringLiteral("Настройки WiFi");
const QString lanHint = QStringLiteral("Настройки LAN");
const QString rs485Hint = QStringLiteral("Настройки сети 485");

// Modal for the user, without a nested event loop: the main window's scan goes on meanwhile.
void ShowModal(QWidget* window)
{
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    // raise and activateWindow bring a window that is already open to the front.
    window->raise();
    window->activateWindow();
}
} // namespace

QString TmainForm1::Caption()
{
    return QStringLiteral("ZEF USB Конфигуратор v1.3.9");
}

TmainForm1::TmainForm1(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("mainForm1"));
    setWindowTitle(Caption());
    setWindowIcon(ConfiguratorIcon());

    auto* central = new QWidget(this);
    setCentralWidget(central);
    Label1 = new QLabel(QStringLiteral("Обнаруженные устройства:"), central);
    Label1->setObjectName(QStringLiteral("Label1"));
    ComboBoxDevices = new QComboBox(central);
    ComboBoxDevices->setObjectName(QStringLiteral("ComboBoxDevices"));
    ComboBoxDevices->setEditable(true);
    // Typed text must never become an item: the items are the scan's table.
    ComboBoxDevices->setInsertPolicy(QComboBox::NoInsert);
    ComboBoxDevices->setMinimumWidth(240);
    GroupBox1 = CreateMessageFrame(central, QStringLiteral(" Сообщения "), ListBox1);

    auto* left = new QVBoxLayout;
    left->addWidget(Label1);
    left->addWidget(ComboBoxDevices);
    left->addWidget(GroupBox1, 1);
    auto* grid = new QGridLayout;
    grid->setSpacing(6);
    BuildButtons(grid);
    auto* layout = new QHBoxLayout(central);
    layout->addLayout(left, 1);
    layout->addLayout(grid);
    layout->setAlignment(grid, Qt::AlignTop);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ComboBoxDevices, &QComboBox::activated, this, &TmainForm1::ComboBoxDevicesChange);

    // The bound library and its entry points serve every scan until the window goes.
    for (const QString& message : BindFailureMessages(HidLink::Instance().Bind()))
        AddLogMessage(message);
    // Every button stays greyed until a scan finds an instrument.
    DisableControls();
    Timer1 = new QTimer(this);
    Timer1->setInterval(ScanIntervalMs);
    connect(Timer1, &QTimer::timeout, this, &TmainForm1::Timer1Timer);
    Timer1->start();

    adjustSize();
    // Centres the window on its screen's available area; with no screen it stays where it was.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

TmainForm1::~TmainForm1()
{
    FormDestroy();
}

void TmainForm1::FormDestroy()
{
    devices.CloseAll();
    HidLink::Instance().Release();
}

void TmainForm1::BuildButtons(QGridLayout* grid)
{
    struct ButtonPlace
    {
        // A reference to the member, so the loop stores each new button into its field.
        QToolButton*& button;
        const char* name;
        ButtonGlyph glyph;
        QString hint;
        void (TmainForm1::*click)();
        int row, column;
    };
    // Row 0 holds the LAN, Wi-Fi, Lora and RS-485 buttons, and row 1 holds the registrator, time,
    // levels and memory buttons.
    const ButtonPlace places[] = {
        {SpeedButtonLAN, "SpeedButtonLAN", ButtonGlyph::LAN, lanHint, &TmainForm1::SpeedButtonLANClick, 0, 0},
        {SpeedButton2WiFi, "SpeedButton2WiFi", ButtonGlyph::WiFi, wifiHint,
         &TmainForm1::SpeedButton2WiFiClick, 0, 1},
        {SpeedButton3Lora, "SpeedButton3Lora", ButtonGlyph::Lora, QStringLiteral("Настройки сети Lora"),
         &TmainForm1::SpeedButton3LoraClick, 0, 2},
        {SpeedButton485, "SpeedButton485", ButtonGlyph::RS485, rs485Hint, &TmainForm1::SpeedButton485Click, 0,
         3},
        {SpeedButton1Registrator, "SpeedButton1Registrator", ButtonGlyph::Registrator,
         QStringLiteral("Настройка регистратора"), &TmainForm1::SpeedButton1RegistratorClick, 1, 0},
        {SpeedButton4Time, "SpeedButton4Time", ButtonGlyph::Time, QStringLiteral("Системное время"),
         &TmainForm1::SpeedButton4TimeClick, 1, 1},
        {SpeedButton5Levels, "SpeedButton5Levels", ButtonGlyph::Levels, QStringLiteral("Пороговые значения"),
         &TmainForm1::SpeedButton5LevelsClick, 1, 2},
        {SpeedButton6Memory, "SpeedButton6Memory", ButtonGlyph::Memory,
         QStringLiteral("Очистка памяти логгера"), &TmainForm1::SpeedButton6MemoryClick, 1, 3},
    };
    for (const ButtonPlace& place : places) {
        auto* button = new QToolButton(centralWidget());
        button->setObjectName(QString::fromLatin1(place.name));
        button->setIcon(DrawButtonGlyph(place.glyph));
        button->setIconSize(QSize(GlyphSide, GlyphSide));
        button->setFixedSize(ButtonSide, ButtonSide);
        button->setToolTip(place.hint);
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, place.click);
        grid->addWidget(button, place.row, place.column);
        place.button = button;
    }
}

void TmainForm1::AddLogMessage(const QString& text)
{
    AddLogLine(ListBox1, msgCount, text);
}

void TmainForm1::EnableControls()
{
    // These four stay enabled for every instrument, and the four network buttons are greyed;
    // SelectionFound then sets the Wi-Fi, LAN and RS-485 buttons by series.
    for (QToolButton* button :
         {SpeedButton1Registrator, SpeedButton4Time, SpeedButton5Levels, SpeedButton6Memory})
        button->setEnabled(true);
    for (QToolButton* button : {SpeedButton2WiFi, SpeedButton3Lora, SpeedButtonLAN, SpeedButton485})
        button->setEnabled(false);
}

void TmainForm1::DisableControls()
{
    for (QToolButton* button : {SpeedButton1Registrator, SpeedButton2WiFi, SpeedButton3Lora, SpeedButton4Time,
                                SpeedButton5Levels, SpeedButton6Memory, SpeedButtonLAN, SpeedButton485})
        button->setEnabled(false);
}

void TmainForm1::LogScanNotes(bool setUnavailable, const QStringList& notes)
{
    // The scan repeats every second: a line says what changed, not that it still holds.
    if (setUnavailable && !setWasUnavailable)
        AddLogMessage(QStringLiteral("Ошибка! Не удалось получить список HID-устройств"));
    // The unavailable line comes again only after a scan in which the set was available.
    setWasUnavailable = setUnavailable;
    // A note is logged only when the previous scan lacked it: notes {A, B} after {A} log only B,
    // and a note that disappears and later returns is logged again.
    for (const QString& note : notes)
        if (!lastScanNotes.contains(note))
            AddLogMessage(note);
    lastScanNotes = notes;
}

void TmainForm1::SyncDeviceBox()
{
    // Rebuilt whenever any text differs: two instruments swapped at equal count must not keep the
    // old texts, or a choice by position would pick the other instrument.
    QStringList texts;
    for (const FoundDevice& entry : devices.Table())
        texts << DeviceItemText(entry.series, entry.number);
    QStringList shown;
    for (int i = 0; i < ComboBoxDevices->count(); ++i)
        shown << ComboBoxDevices->itemText(i);
    if (shown == texts)
        return;
    // The blocker keeps the rebuild's signals from reaching handlers.
    const QSignalBlocker blocker(ComboBoxDevices);
    ComboBoxDevices->clear();
    ComboBoxDevices->addItems(texts);
}

void TmainForm1::SelectDeviceItem(int k)
{
    const QSignalBlocker blocker(ComboBoxDevices);
    // k is the selection's index into the table, which matches the box's items once SyncDeviceBox
    // has run.
    ComboBoxDevices->setCurrentIndex(k);
}

void TmainForm1::HandToWindows()
{
    // Each window decides what it takes: an open one only its own instrument's handle.
    for (TSettingsForm* window : std::initializer_list<TSettingsForm*>{
             Form2Registrator, Form4WiFi, Form5RS485, Form6Time, Form7Levels, Form8Memory, Form9LAN})
        window->SetDevice(devices);
}

void TmainForm1::AdjustLogIntervals()
{
    // An open logger window codes its intervals by its own instrument's series, whatever is selected.
    if (Form2Registrator->isVisible())
        return;
    // IntervalListChangeFor weighs the selected series against the list's current length;
    // inserting or removing the first item moves the current item to index 0.
    QComboBox* list = Form2Registrator->ComboBoxLogInterval;
    switch (IntervalListChangeFor(devices.SelectedSeries(), list->count())) {
    case IntervalListChange::InsertFiveSeconds:
        list->insertItem(0, QStringLiteral("5 секунд"));
        list->setCurrentIndex(0);
        break;
    case IntervalListChange::RemoveFirst:
        list->removeItem(0);
        list->setCurrentIndex(0);
        break;
    case IntervalListChange::None:
        break;
    }
}

void TmainForm1::SelectionFound()
{
    // The box moves and the windows get their handles before any button is enabled.
    SelectDeviceItem(devices.SelectedIndex());
    HandToWindows();
    AdjustLogIntervals();
    EnableControls();
    // At most one of the three network buttons is enabled, and only that one keeps its hint.
    const NetworkButton network = NetworkButtonFor(devices.SelectedSeries());
    SpeedButton2WiFi->setEnabled(network == NetworkButton::WiFi);
    SpeedButtonLAN->setEnabled(network == NetworkButton::LAN);
    SpeedButton485->setEnabled(network == NetworkButton::RS485);
    SpeedButton2WiFi->setToolTip(network == NetworkButton::WiFi ? wifiHint : QString());
    SpeedButtonLAN->setToolTip(network == NetworkButton::LAN ? lanHint : QString());
    SpeedButton485->setToolTip(network == NetworkButton::RS485 ? rs485Hint : QString());
}

void TmainForm1::Timer1Timer()
{
    // Stopped during the scan and restarted at the end, so the interval counts from when a scan
    // finishes.
    Timer1->stop();
    // The scan gets the current table, and Adopt takes the new one and reports which case the
    // selection is in.
    ScanResult scan = ScanDevices(ConfiguratorScanRules, hidReport, devices.Table());
    LogScanNotes(scan.setUnavailable, scan.notes);
    lastScan = devices.Adopt(std::move(scan.table));
    ++scanCount;
    switch (lastScan) {
    case DeviceSelection::Outcome::NoInstrument: {
        DisableControls();
        // SetDevice runs even with no instrument, so an open window has no handle while its
        // instrument is gone.
        HandToWindows();
        const QSignalBlocker blocker(ComboBoxDevices);
        ComboBoxDevices->clear();
        // Both the items and the edit text are emptied.
        ComboBoxDevices->setEditText(QString());
        break;
    }
    case DeviceSelection::Outcome::Found:
        SyncDeviceBox();
        SelectionFound();
        break;
    case DeviceSelection::Outcome::Pending:
        // Pending: the table is shown, but the buttons stay grey and the box points at the first
        // entry.
        SyncDeviceBox();
        DisableControls();
        HandToWindows();
        SelectDeviceItem(0);
        break;
    }
    Timer1->start();
}

void TmainForm1::ComboBoxDevicesChange()
{
    const int k = ComboBoxDevices->currentIndex();
    // The index must lie within the table and the shown text must equal that item's text; typing
    // over item 1's text, for example, keeps index 1 but fails the last test.
    if (k < 0 || k >= devices.Count() || ComboBoxDevices->currentText() != ComboBoxDevices->itemText(k))
        return; // text typed into the box chooses nothing
    const FoundDevice& entry = devices.Entry(k);
    AddLogMessage(QStringLiteral("Выбрано устройство ZEF серии ") + QString::number(entry.series) +
                  QStringLiteral(" номер ") + entry.number);
    // Only the selection changes here; the handles reach the windows on the next scan through
    // SelectionFound.
    devices.Select(k);
    // The buttons come back once the next scan has found the new choice and handed it out.
    DisableControls();
}

void TmainForm1::SpeedButton1RegistratorClick()
{
    // The handle is set at click time, so the window starts with the instrument selected now.
    Form2Registrator->SetDevice(devices);
    // series comes from the selection at opening, the same series AdjustLogIntervals followed
    // while the window was closed.
    Form2Registrator->series = devices.SelectedSeries();
    ShowModal(Form2Registrator);
}

void TmainForm1::SpeedButton2WiFiClick()
{
    Form4WiFi->SetDevice(devices);
    ShowModal(Form4WiFi);
}

void TmainForm1::SpeedButton3LoraClick()
{
    // The Lora window gets no SetDevice call before it opens.
    ShowModal(Form10Lora);
}

void TmainForm1::SpeedButton4TimeClick()
{
    Form6Time->SetDevice(devices);
    ShowModal(Form6Time);
}

void TmainForm1::SpeedButton5LevelsClick()
{
    Form7Levels->SetDevice(devices);
    ShowModal(Form7Levels);
}

void TmainForm1::SpeedButton6MemoryClick()
{
    Form8Memory->SetDevice(devices);
    ShowModal(Form8Memory);
}

void TmainForm1::SpeedButtonLANClick()
{
    Form9LAN->SetDevice(devices);
    ShowModal(Form9LAN);
}

void TmainForm1::SpeedButton485Click()
{
    Form5RS485->SetDevice(devices);
    ShowModal(Form5RS485);
}
