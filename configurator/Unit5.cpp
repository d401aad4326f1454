#include "configurator/Unit5.h"

TForm5RS485::TForm5RS485(QWidget* parent)
    : TSettingsForm(parent, "Form5RS485", QStringLiteral("RS-485"), QStringLiteral("Сообщения"))
{
}

void TForm5RS485::EnableControls() {}

void TForm5RS485::DisableControls() {}
