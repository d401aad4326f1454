#include "configurator/Unit9.h"

TForm9LAN::TForm9LAN(QWidget* parent) : TSettingsForm(parent, "Form9LAN", QStringLiteral("LAN")) {}

void TForm9LAN::EnableControls() {}

void TForm9LAN::DisableControls() {}
