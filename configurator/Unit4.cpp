#include "configurator/Unit4.h"

TForm4WiFi::TForm4WiFi(QWidget* parent) : TSettingsForm(parent, "Form4WiFi", QStringLiteral("Wi-Fi")) {}

void TForm4WiFi::EnableControls() {}

void TForm4WiFi::DisableControls() {}
