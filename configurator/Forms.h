#pragma once
// The nine windows of the configurator, created in this order at start and alive until the end.
// Only the main window is shown at start; the others open modally from its buttons.
class TmainForm1;
class TForm2Registrator;
class TForm4WiFi;
class TForm5RS485;
class TForm6Time;
class TForm7Levels;
class TForm8Memory;
class TForm9LAN;
class TForm10Lora;

extern TmainForm1* mainForm1;
extern TForm2Registrator* Form2Registrator;
extern TForm4WiFi* Form4WiFi;
extern TForm5RS485* Form5RS485;
extern TForm6Time* Form6Time;
extern TForm7Levels* Form7Levels;
extern TForm8Memory* Form8Memory;
extern TForm9LAN* Form9LAN;
extern TForm10Lora* Form10Lora;

void CreateConfiguratorForms();
void DestroyConfiguratorForms();
