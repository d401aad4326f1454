/*
 * Builds the window shared by the Wi-Fi and LAN settings. The constructor lays out the name and
 * interval rows, an empty network group and the three buttons. A derived window then fills the
 * group through AddNetRow, AddNetWide and AddAddressRows, and AddAddressRows must have run before
 * Fields, ShowFields, AddressControls or the reads touch the address edits. Fields gathers the
 * boxes for PrepareNetworkWrite, and ShowFields puts values such as the defaults back. Each read
 * helper asks for one parameter through the read method it is given and fills its field only when
 * a value came back.
 */
#include "configurator/NetworkWindow.h"

#include "configurator/Levels.h"
#include "configurator/Named.h"
#include "platform/Application.h"
#include "platform/FormatSettings.h"
#include "platform/KeyFilters.h"
#include "protocol/Encodings.h"
#include "protocol/IntervalLists.h"
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <stdexcept>

namespace {
// The log line after a read that succeeded; any kind other than WiFi gets the LAN text.
QString ReadSuccess(NetworkKind kind)
{
    return kind == NetworkKind::WiFi ? QStringLiteral("Чтение настроек Wi-Fi успешно выполнено")
                                     : QStringLiteral("Чтение настроек LAN успешно выполнено");
}

QString WriteSuccess(NetworkKind kind)
{
    return kind == NetworkKind::WiFi ? QStringLiteral("Запись настроек Wi-Fi успешно выполнена")
                                     : QStringLiteral("Запись настроек LAN успешно выполнена");
}

// Minimum width of the field column, used both in the top grid and in the network group's grid.
constexpr int FieldWidth = 200;
} // namespace

TNetworkForm::TNetworkForm(QWidget* parent, const char* objectName, const QString& caption, NetworkKind kind)
    : TSettingsForm(parent, objectName, caption), kind(kind)
{
    LabelNameDev = Named(new QLabel(QStringLiteral("Название устройства:"), this), "LabelNameDev");
    EditDeviceName = Named(new QLineEdit(this), "EditDeviceName");
    KeyFilters::LimitTypedLength(EditDeviceName, NameMaxTyped);
    LabelInt = Named(new QLabel(QStringLiteral("Интервал передачи:"), this), "LabelInt");
    ComboBoxWiFiInterval = Named(new QComboBox(this), "ComboBoxWiFiInterval");
    ComboBoxWiFiInterval->setEditable(true);
    // Typed text never becomes an item: a write takes only the text of an item.
    ComboBoxWiFiInterval->setInsertPolicy(QComboBox::NoInsert);
    // ReadInterval later selects an item by index, so the index it gets must count within this
    // list.
    ComboBoxWiFiInterval->addItems(NetworkIntervalItems());
    auto* top = new QGridLayout;
    top->addWidget(LabelNameDev, 0, 0);
    top->addWidget(EditDeviceName, 0, 1);
    top->addWidget(LabelInt, 1, 0);
    top->addWidget(ComboBoxWiFiInterval, 1, 1);
    top->setColumnMinimumWidth(1, FieldWidth);
    Body()->addLayout(top);

    GroupBoxNet = Named(new QGroupBox(QStringLiteral(" Сетевые настройки "), this), "GroupBoxNet");
    // The grid starts with no rows; netRows counts the rows a derived window adds, from 0.
    auto* grid = new QGridLayout(GroupBoxNet);
    grid->setColumnMinimumWidth(1, FieldWidth);
    grid->setColumnStretch(1, 1);
    Body()->addWidget(GroupBoxNet);

    ButtonWiFiDefault = Named(new QPushButton(QStringLiteral("По умолчанию"), this), "ButtonWiFiDefault");
    ButtonWiFiReadAll = Named(new QPushButton(QStringLiteral("Прочитать"), this), "ButtonWiFiReadAll");
    ButtonWiFiWriteAll = Named(new QPushButton(QStringLiteral("Записать"), this), "ButtonWiFiWriteAll");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonWiFiDefault);
    buttons->addStretch();
    buttons->addWidget(ButtonWiFiReadAll);
    buttons->addWidget(ButtonWiFiWriteAll);
    Body()->addLayout(buttons);
    connect(ButtonWiFiDefault, &QPushButton::clicked, this, &TNetworkForm::ButtonWiFiDefaultClick);
    connect(ButtonWiFiReadAll, &QPushButton::clicked, this, &TNetworkForm::ButtonWiFiReadAllClick);
    connect(ButtonWiFiWriteAll, &QPushButton::clicked, this, &TNetworkForm::ButtonWiFiWriteAllClick);
}

QGridLayout* TNetworkForm::NetGrid() const
{
    // The cast holds because the group's only layout is the grid made for it in the constructor.
    return static_cast<QGridLayout*>(GroupBoxNet->layout());
}

QLineEdit* TNetworkForm::AddNetRow(QLabel*& label, const char* labelName, const QString& caption,
                                   const char* editName)
{
    label = Named(new QLabel(caption, GroupBoxNet), labelName);
    auto* edit = Named(new QLineEdit(GroupBoxNet), editName);
    // The label and the edit share row netRows, in columns 0 and 1; the count then moves on, so
    // rows appear in the order they are added.
    NetGrid()->addWidget(label, netRows, 0);
    NetGrid()->addWidget(edit, netRows, 1);
    ++netRows;
    // Only the edit joins the Tab chain; the label takes no focus.
    FollowInTabOrder(edit);
    return edit;
}

void TNetworkForm::AddNetWide(QWidget* control)
{
    // netRows++ places the control on the current row and moves past it; the control is one row
    // high and two columns wide.
    NetGrid()->addWidget(control, netRows++, 0, 1, 2);
    FollowInTabOrder(control);
}

void TNetworkForm::FollowInTabOrder(QWidget* control)
{
    // The group's first control follows the interval box; each later one follows the one before.
    // With a network-name edit and then the address rows added, for example, Tab goes from the
    // interval box to the name, IP, mask, gateway, server and port.
    QWidget::setTabOrder(lastNetControl ? lastNetControl : ComboBoxWiFiInterval, control);
    lastNetControl = control;
}

void TNetworkForm::AddAddressRows()
{
    EditIPAddr = AddNetRow(LabelIP, "LabelIP", QStringLiteral("IP-адрес:"), "EditIPAddr");
    EditMask = AddNetRow(LabelMask, "LabelMask", QStringLiteral("Маска:"), "EditMask");
    EditGateway = AddNetRow(LabelGetway, "LabelGetway", QStringLiteral("Шлюз:"), "EditGateway");
    EditServer = AddNetRow(LabelServer, "LabelServer", QStringLiteral("Сервер:"), "EditServer");
    EditPort = AddNetRow(LabelPort, "LabelPort", QStringLiteral("Порт:"), "EditPort");
    const QChar separator = FormatSettings::Current().DecimalSeparator();
    for (QLineEdit* edit : {EditIPAddr, EditGateway, EditServer})
        KeyFilters::Install(edit, KeyFilters::Filter::Ip, separator);
    KeyFilters::Install(EditPort, KeyFilters::Filter::UnsignedDecimal, separator);
}

NetworkFields TNetworkForm::Fields() const
{
    // Only the shared fields are filled; netName, passw and staticAddress keep their struct
    // defaults unless a derived override sets them.
    NetworkFields fields;
    fields.deviceName = EditDeviceName->text();
    // Typed or chosen, this is whatever the box shows; PrepareNetworkWrite decides whether it
    // names an item.
    fields.interval = ComboBoxWiFiInterval->currentText();
    fields.ip = EditIPAddr->text();
    fields.mask = EditMask->text();
    fields.gateway = EditGateway->text();
    fields.server = EditServer->text();
    fields.port = EditPort->text();
    return fields;
}

void TNetworkForm::ShowFields(const NetworkFields& fields)
{
    EditDeviceName->setText(fields.deviceName);
    // findText gives -1 for a text with no item, and index -1 leaves the box with no current item.
    ComboBoxWiFiInterval->setCurrentIndex(ComboBoxWiFiInterval->findText(fields.interval));
    EditIPAddr->setText(fields.ip);
    EditMask->setText(fields.mask);
    EditGateway->setText(fields.gateway);
    EditServer->setText(fields.server);
    EditPort->setText(fields.port);
}

QList<QWidget*> TNetworkForm::AddressControls() const
{
    return {LabelIP,     EditIPAddr,  LabelMask,  EditMask,  LabelGetway,
            EditGateway, LabelServer, EditServer, LabelPort, EditPort};
}

void TNetworkForm::SetControlsEnabled(bool enabled)
{
    QList<QWidget*> controls{LabelNameDev, EditDeviceName,    LabelInt,          ComboBoxWiFiInterval,
                             GroupBoxNet,  ButtonWiFiDefault, ButtonWiFiReadAll, ButtonWiFiWriteAll};
    // The address rows and the window's own controls join the shared ones, so one call greys or
    // restores all of them.
    controls << AddressControls() << OwnControls();
    for (QWidget* control : controls)
        control->setEnabled(enabled);
}

bool TNetworkForm::ReadInterval(ParamRead read)
{
    // read is a member function pointer called on this window, so the caller chooses which read
    // method asks; the other read helpers work the same way.
    const std::optional<std::int32_t> code = (this->*read)(parNetInterval);
    // On failure the box keeps whatever it showed before.
    if (!code)
        return false;
    // A code without an item leaves the box empty: a write then asks for an interval instead of
    // sending one the instrument did not hold.
    ComboBoxWiFiInterval->setCurrentIndex(NetIntervalItemForCode(*code));
    return true;
}

bool TNetworkForm::ReadNameInto(ParamRead read, std::uint16_t base, QLineEdit* edit)
{
    const std::optional<QString> name = ReadName(*this, read, base);
    // The edit changes only when ReadName returned a name.
    if (name)
        edit->setText(*name);
    return name.has_value();
}

bool TNetworkForm::ReadAddress(ParamRead read, std::uint16_t number, QLineEdit* edit)
{
    const std::optional<std::int32_t> value = (this->*read)(number);
    if (value)
        edit->setText(IpToText(static_cast<std::uint32_t>(*value)));
    return value.has_value();
}

bool TNetworkForm::ReadPort(ParamRead read)
{
    const std::optional<std::int32_t> value = (this->*read)(parServerPort);
    // Shown as unsigned: a raw value of -1 appears as 4294967295.
    if (value)
        EditPort->setText(QString::number(static_cast<std::uint32_t>(*value)));
    return value.has_value();
}

void TNetworkForm::ButtonWiFiDefaultClick()
{
    // The defaults only fill the fields; nothing reaches the instrument until Write.
    ShowFields(NetworkDefaults(kind));
}

void TNetworkForm::ButtonWiFiReadAllClick()
{
    RunOperation([this] {
        // The success line is logged only when ReadAll returns true; a failed read has logged its
        // own line.
        if (ReadAll())
            AddLogMessage(ReadSuccess(kind));
    });
}

void TNetworkForm::ButtonWiFiWriteAllClick()
{
    // The write greys nothing: it holds the thread until the last reply, so nothing can be touched meanwhile.
    const NetworkWrite write =
        PrepareNetworkWrite(kind, Fields(), FormatSettings::Current().DecimalSeparator());
    switch (write.outcome) {
    case NetworkWrite::Refused:
        // Refused carries the first failing check's text, and nothing is sent.
        AddLogMessage(write.message);
        break;
    case NetworkWrite::PortNotANumber: {
        // A port that is not a number goes to the application's exception display, worded by
        // NotAFloatText from the port's text, rather than to the list.
        const std::invalid_argument error(NotAFloatText(EditPort->text()).toStdString());
        Application::ShowException(&error);
        break;
    }
    case NetworkWrite::Ready:
        // true asks for command 10 after the session; WriteParams logs its own failure, so only
        // success needs a line here.
        if (WriteParams(write.params, true))
            AddLogMessage(WriteSuccess(kind));
        break;
    }
}
