/*
 * Builds the RS-485 window and moves its four settings between the controls and the instrument.
 * The constructor lays out address, baud rate, parity and device name, with both lists starting
 * unselected. ReadAll fills the controls from parameters in order and keeps in readBack a parity
 * code the list cannot show. ButtonWriteClick hands the control texts, the parity index and
 * readBack to PrepareRS485Write, which returns either a refusal or parameters for WriteParams.
 * Both directions run inside RunOperation, and InstrumentChanged clears readBack between
 * instruments.
 */
#include "configurator/Unit5.h"

#include "configurator/InstrumentTexts.h"
#include "configurator/Named.h"
#include "platform/KeyFilters.h"
#include "protocol/HidReport.h"
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {
// What the fields take from the keyboard: the three digits of 0 to 255, and a short name.
constexpr int AddressMaxTyped = 3;
constexpr int NameMaxTypedRS485 = 10;
} // namespace

TForm5RS485::TForm5RS485(QWidget* parent)
    : TSettingsForm(parent, "Form5RS485", QStringLiteral("RS-485"), QStringLiteral("Сообщения"))
{
    Label1 = Named(new QLabel(QStringLiteral("Сетевой адрес"), this), "Label1");
    EditNetAddress = Named(new QLineEdit(this), "EditNetAddress");
    KeyFilters::LimitTypedLength(EditNetAddress, AddressMaxTyped);
    Label2 = Named(new QLabel(QStringLiteral("Скорость"), this), "Label2");
    ComboBoxBaudrate = Named(new QComboBox(this), "ComboBoxBaudrate");
    // Editable with NoInsert: the user may type a rate that is not listed, and the typed text goes
    // out as currentText without being added to the items.
    ComboBoxBaudrate->setEditable(true);
    ComboBoxBaudrate->setInsertPolicy(QComboBox::NoInsert);
    ComboBoxBaudrate->addItems(BaudRateItems());
    // Index -1 leaves the list blank until a read fills it.
    ComboBoxBaudrate->setCurrentIndex(-1);
    Label3 = Named(new QLabel(QStringLiteral("Четность"), this), "Label3");
    ComboBoxParity = Named(new QComboBox(this), "ComboBoxParity");
    ComboBoxParity->addItems(ParityItems());
    ComboBoxParity->setCurrentIndex(-1);
    Label4 = Named(new QLabel(QStringLiteral("Название устройства"), this), "Label4");
    EditDeviceName2 = Named(new QLineEdit(this), "EditDeviceName2");
    KeyFilters::LimitTypedLength(EditDeviceName2, NameMaxTypedRS485);

    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(EditNetAddress, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(ComboBoxBaudrate, 1, 1);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(ComboBoxParity, 2, 1);
    grid->addWidget(Label4, 3, 0);
    grid->addWidget(EditDeviceName2, 3, 1);
    grid->setColumnStretch(1, 1);
    Body()->addLayout(grid);

    ButtonRead = Named(new QPushButton(QStringLiteral("Прочитать"), this), "ButtonRead");
    ButtonWrite = Named(new QPushButton(QStringLiteral("Записать"), this), "ButtonWrite");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonRead);
    buttons->addWidget(ButtonWrite);
    Body()->addLayout(buttons);
    connect(ButtonRead, &QPushButton::clicked, this, &TForm5RS485::ButtonReadClick);
    connect(ButtonWrite, &QPushButton::clicked, this, &TForm5RS485::ButtonWriteClick);
}

void TForm5RS485::SetControlsEnabled(bool enabled)
{
    // The name stays editable throughout.
    for (QWidget* control :
         std::initializer_list<QWidget*>{Label1, EditNetAddress, Label2, ComboBoxBaudrate, Label3,
                                         ComboBoxParity, ButtonRead, ButtonWrite, GroupBox1, ListBox1})
        control->setEnabled(enabled);
}

void TForm5RS485::EnableControls()
{
    SetControlsEnabled(true);
}

void TForm5RS485::DisableControls()
{
    SetControlsEnabled(false);
}

// Clears readBack when the instrument changes, so a parity code read from the previous one no
// longer reaches PrepareRS485Write.
void TForm5RS485::InstrumentChanged()
{
    readBack = {};
}

bool TForm5RS485::ReadAll()
{
    readBack = {};
    // Name first, then address, rate and parity; any failed read returns at once, leaving the
    // controls already filled as they are.
    const std::optional<QString> name = ReadName(*this, &TSettingsForm::ReadParam, parDeviceName);
    if (!name)
        return false;
    EditDeviceName2->setText(*name);
    const std::optional<std::int32_t> address = ReadParam(parRS485Addr);
    if (!address)
        return false;
    EditNetAddress->setText(QString::number(*address));
    const std::optional<std::int32_t> rate = ReadParam(parRS485Baud);
    if (!rate)
        return false;
    // An unknown rate leaves the box blank and, unlike parity, is not kept in readBack.
    ComboBoxBaudrate->setCurrentIndex(BaudRateItem(*rate).value_or(-1));
    const std::optional<std::int32_t> parity = ReadParam(parRS485Parity);
    if (!parity)
        return false;
    const std::optional<int> parityItem = ParityItem(*parity);
    ComboBoxParity->setCurrentIndex(parityItem.value_or(-1));
    // For example, a parity code with no list item leaves index -1 and stores the raw code, so
    // PrepareRS485Write sees it alongside that index.
    if (!parityItem)
        readBack.parity = *parity;
    return true;
}

void TForm5RS485::ButtonReadClick()
{
    RunOperation([this] {
        if (ReadAll())
            AddLogMessage(QStringLiteral("Чтение настроек RS-485 успешно выполнено"));
    });
}

void TForm5RS485::ButtonWriteClick()
{
    RunOperation([this] {
        // Passes text, not numbers: the address and rate are parsed and checked inside
        // PrepareRS485Write, which may refuse them.
        const RS485Write write = PrepareRS485Write({EditNetAddress->text(), ComboBoxBaudrate->currentText(),
                                                    ComboBoxParity->currentIndex(), EditDeviceName2->text()},
                                                   readBack);
        if (write.refusal)
            AddLogMessage(*write.refusal);
        else if (WriteParams(write.params))
            AddLogMessage(QStringLiteral("Запись настроек RS-485 успешно выполнена"));
    });
}
