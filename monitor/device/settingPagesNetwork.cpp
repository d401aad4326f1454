// The network page: the instrument's name, send interval, Wi-Fi network and addresses.
#include "monitor/device/setting.h"
#include "platform/Cp1251.h"
#include "protocol/Encodings.h"
#include "protocol/IntervalLists.h"
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Each parameter holds four bytes of text: AddTextParams and ReadTextParams both use `count`
// consecutive parameter numbers starting at the base.
constexpr int longTextParams = 8;    // 32 characters
constexpr int addressTextParams = 4; // 16 characters
// Four groups of up to three digits; untyped digits show as blanks and are left out of text().
const QString addressMask = QStringLiteral("000.000.000.000; ");

// The instrument keeps addresses as plain dotted text: no blanks inside.
QString AddressText(const QLineEdit* edit)
{
    return edit->text().remove(QLatin1Char(' '));
}

// Appends `count` parameters numbered base, base+1, and so on. The text is converted to CP1251 and
// cut to 4 * count bytes before encoding, so a 40-byte name with count 8 keeps its first 32 bytes.
void AddTextParams(std::vector<std::pair<std::uint16_t, std::int32_t>>& params, std::uint16_t base, int count,
                   const QString& text)
{
    const std::vector<std::int32_t> values =
        EncodeTextParams(Cp1251::FromUnicode(text).left(4 * count), count);
    for (int k = 0; k < count; ++k)
        params.emplace_back(static_cast<std::uint16_t>(base + k), values.at(static_cast<std::size_t>(k)));
}

} // namespace

// Lays out TabSheet2 as two group boxes over a row of buttons, with a stretch below so the groups
// stay at the top. It stores each edit in the members that SetDefaultsWiFi and the read and write
// handlers use, so it must run before any of them.
void TFormSetting::BuildWiFiPage()
{
    auto* layout = new QVBoxLayout(TabSheet2);

    auto* logger = new QGroupBox(QStringLiteral("Логгер:"));
    auto* loggerGrid = new QGridLayout(logger);
    EditDeviceName = AddValueEdit("EditDeviceName", KeyFilterKind::None);
    EditDeviceGroup = AddValueEdit("EditDeviceGroup", KeyFilterKind::None);
    ComboBoxWiFiInterval = new QComboBox;
    AddControl(ComboBoxWiFiInterval, "ComboBoxWiFiInterval");
    // The combo box is editable so an interval can be typed. NoInsert keeps the typed text out of
    // the item list. ButtonWiFiWriteAllClick maps the text back to a code and refuses text that
    // names no item.
    ComboBoxWiFiInterval->setEditable(true);
    ComboBoxWiFiInterval->setInsertPolicy(QComboBox::NoInsert);
    for (const char* item : NetIntervalItems())
        ComboBoxWiFiInterval->addItem(QString::fromUtf8(item));
    loggerGrid->addWidget(new QLabel(QStringLiteral("Имя")), 0, 0);
    loggerGrid->addWidget(EditDeviceName, 0, 1);
    loggerGrid->addWidget(new QLabel(QStringLiteral("Группа")), 1, 0);
    loggerGrid->addWidget(EditDeviceGroup, 1, 1);
    loggerGrid->addWidget(new QLabel(QStringLiteral("Интервал опроса")), 2, 0);
    loggerGrid->addWidget(ComboBoxWiFiInterval, 2, 1);
    layout->addWidget(logger);

    auto* network = new QGroupBox(QStringLiteral("Сеть:"));
    auto* networkGrid = new QGridLayout(network);
    EditNetName = AddValueEdit("EditNetName", KeyFilterKind::None);
    EditPassw = AddValueEdit("EditPassw", KeyFilterKind::None);
    // A passphrase is not shown to whoever looks at the screen.
    EditPassw->setEchoMode(QLineEdit::Password);
    MaskEditIPAddr = AddValueEdit("MaskEditIPAddr", KeyFilterKind::None);
    MaskEditMask = AddValueEdit("MaskEditMask", KeyFilterKind::None);
    MaskEditGateway = AddValueEdit("MaskEditGateway", KeyFilterKind::None);
    const std::pair<const char*, QLineEdit*> rows[] = {{"Имя", EditNetName},
                                                       {"Пароль", EditPassw},
                                                       {"IP адрес", MaskEditIPAddr},
                                                       {"Маска", MaskEditMask},
                                                       {"Шлюз", MaskEditGateway}};
    int row = 0;
    // `row` goes up only after the edit is placed, so each label and its edit share one grid row.
    for (const auto& [label, edit] : rows) {
        networkGrid->addWidget(new QLabel(QString::fromUtf8(label)), row, 0);
        networkGrid->addWidget(edit, row++, 1);
    }
    // The address mask is set after the edits are created, so any text set later (defaults or
    // values read from the instrument) passes through the mask.
    for (QLineEdit* edit : {MaskEditIPAddr, MaskEditMask, MaskEditGateway})
        edit->setInputMask(addressMask);
    layout->addWidget(network);

    ButtonWiFiDefault =
        AddButton("ButtonWiFiDefault", QStringLiteral("По умолчанию"), &TFormSetting::ButtonWiFiDefaultClick);
    ButtonWiFiReadAll =
        AddButton("ButtonWiFiReadAll", QStringLiteral("Прочитать"), &TFormSetting::ButtonWiFiReadAllClick);
    ButtonWiFiWriteAll =
        AddButton("ButtonWiFiWriteAll", QStringLiteral("Записать"), &TFormSetting::ButtonWiFiWriteAllClick);
    auto* buttons = new QHBoxLayout;
    // The buttons appear in this order (read, write, default), not in the order they were created.
    for (QPushButton* button : {ButtonWiFiReadAll, ButtonWiFiWriteAll, ButtonWiFiDefault})
        buttons->addWidget(button);
    layout->addLayout(buttons);
    layout->addStretch(1);
}

// Only fills the fields. Nothing reaches the instrument until "Записать" is pressed. Index 1 is
// the second entry of NetIntervalItems.
void TFormSetting::SetDefaultsWiFi()
{
    EditDeviceName->setText(QStringLiteral("box"));
    EditDeviceGroup->setText(QStringLiteral("sklad"));
    ComboBoxWiFiInterval->setCurrentIndex(1);
    EditNetName->setText(QStringLiteral("esp"));
    // The passphrase comes from the ZEF_DEFAULT_NET_PASSPHRASE macro, which is defined outside
    // this code.
    EditPassw->setText(QStringLiteral(ZEF_DEFAULT_NET_PASSPHRASE));
    MaskEditIPAddr->setText(QStringLiteral("192.168.1.101"));
    MaskEditMask->setText(QStringLiteral("255.255.255.0"));
    MaskEditGateway->setText(QStringLiteral("192.168.1.1"));
}

void TFormSetting::ButtonWiFiDefaultClick()
{
    SetDefaultsWiFi();
}

// Reads the parameters one at a time. The first failed read gives nullopt, so a partial text never
// reaches a field. The collected values are decoded and converted from CP1251.
std::optional<QString> TFormSetting::ReadTextParams(std::uint16_t base, int count)
{
    std::vector<std::int32_t> values;
    for (int k = 0; k < count; ++k) {
        std::int32_t value = 0;
        if (!ReadInto(static_cast<std::uint16_t>(base + k), value))
            return std::nullopt;
        values.push_back(value);
    }
    return Cp1251::ToUnicode(DecodeTextParams(values));
}

// If the interval cannot be read, nothing on the page changes. After that the texts are read in
// table order, and the first failure stops the loop: fields before it show the new values, fields
// after it keep the old ones.
void TFormSetting::ButtonWiFiReadAllClick()
{
    std::int32_t code = 0;
    if (!ReadInto(parNetInterval, code))
        return;
    // NetIntervalItemForCode turns the instrument's code into the index of its item in the combo
    // box.
    ComboBoxWiFiInterval->setCurrentIndex(NetIntervalItemForCode(code));
    const std::tuple<std::uint16_t, int, QLineEdit*> texts[] = {
        {parNetName, longTextParams, EditNetName},        {parNetPassw, longTextParams, EditPassw},
        {parIPAddr, addressTextParams, MaskEditIPAddr},   {parMask, addressTextParams, MaskEditMask},
        {parGateway, addressTextParams, MaskEditGateway}, {parDeviceName, longTextParams, EditDeviceName},
    };
    for (const auto& [base, count, edit] : texts) {
        const std::optional<QString> text = ReadTextParams(base, count);
        if (!text)
            return;
        edit->setText(*text);
    }
}

// Every check runs before anything is sent. Only the first failing check's message is logged, so
// the order of the checks decides which error the user sees. All parameters then go out in a
// single WriteParams call.
void TFormSetting::ButtonWiFiWriteAllClick()
{
    const std::optional<std::int32_t> intervalCode =
        NetIntervalCodeForText(ComboBoxWiFiInterval->currentText());
    const std::pair<bool, const char*> checks[] = {
        {!EditNetName->text().isEmpty(), "ОШИБКА! Название сети не заданно!"},
        {!EditPassw->text().isEmpty(), "ОШИБКА! Пароль сети не задан!"},
        {CheckIpText(MaskEditIPAddr->text()) == 0, "ОШИБКА! IP адрес задан не корректно!"},
        {CheckIpText(MaskEditMask->text()) == 0, "ОШИБКА! Маска задана не корректно!"},
        {CheckIpText(MaskEditGateway->text()) == 0, "ОШИБКА! Шлюз задан не корректно!"},
        {!EditDeviceGroup->text().isEmpty(), "ОШИБКА! Группа устройства не заданна!"},
        {!EditDeviceName->text().isEmpty(), "ОШИБКА! Название устройства не заданно!"},
        // A typed interval that names no item has no code the instrument would understand.
        {intervalCode.has_value(), "ОШИБКА! Интервал опроса задан неправильно!"},
    };
    for (const auto& [passed, message] : checks) {
        if (!passed) {
            AddLogMessage(QString::fromUtf8(message));
            return;
        }
    }
    std::vector<std::pair<std::uint16_t, std::int32_t>> params{{parNetInterval, *intervalCode}};
    AddTextParams(params, parNetName, longTextParams, EditNetName->text());
    AddTextParams(params, parNetPassw, longTextParams, EditPassw->text());
    // The address fields are sent with their blanks removed (see AddressText).
    AddTextParams(params, parIPAddr, addressTextParams, AddressText(MaskEditIPAddr));
    AddTextParams(params, parMask, addressTextParams, AddressText(MaskEditMask));
    AddTextParams(params, parGateway, addressTextParams, AddressText(MaskEditGateway));
    AddTextParams(params, parDeviceName, longTextParams, EditDeviceName->text());
    // When WriteParams returns false, nothing is logged here.
    if (WriteParams(params))
        AddLogMessage(QStringLiteral("Запись настроек для Wi-Fi успешно выполнена"));
}
