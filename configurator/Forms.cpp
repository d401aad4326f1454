/*
 * Owns the nine window pointers the configurator reaches its windows through.
 * CreateConfiguratorForms builds the main window first and then each settings window with it as
 * parent. DestroyConfiguratorForms deletes the settings windows, then the main window, and nulls
 * every pointer. Creation must come before any window is used, and destruction after the event
 * loop has returned.
 */
#include "configurator/Forms.h"

#include "configurator/Unit1.h"
#include "configurator/Unit10.h"
#include "configurator/Unit3.h"
#include "configurator/Unit4.h"
#include "configurator/Unit5.h"
#include "configurator/Unit6.h"
#include "configurator/Unit7.h"
#include "configurator/Unit8.h"
#include "configurator/Unit9.h"

TmainForm1* mainForm1 = nullptr;
TForm2Registrator* Form2Registrator = nullptr;
TForm4WiFi* Form4WiFi = nullptr;
TForm5RS485* Form5RS485 = nullptr;
TForm6Time* Form6Time = nullptr;
TForm7Levels* Form7Levels = nullptr;
TForm8Memory* Form8Memory = nullptr;
TForm9LAN* Form9LAN = nullptr;
TForm10Lora* Form10Lora = nullptr;

void CreateConfiguratorForms()
{
    // The settings windows belong to the main window: they open centred over it.
    mainForm1 = new TmainForm1;
    // Each of these needs mainForm1 already built, since it is passed in as the parent.
    Form2Registrator = new TForm2Registrator(mainForm1);
    Form4WiFi = new TForm4WiFi(mainForm1);
    Form5RS485 = new TForm5RS485(mainForm1);
    Form6Time = new TForm6Time(mainForm1);
    Form7Levels = new TForm7Levels(mainForm1);
    Form8Memory = new TForm8Memory(mainForm1);
    Form9LAN = new TForm9LAN(mainForm1);
    Form10Lora = new TForm10Lora(mainForm1);
}

void DestroyConfiguratorForms()
{
    // The main window goes last: its destruction lets go of the HID library.
    delete Form10Lora;
    delete Form9LAN;
    delete Form8Memory;
    delete Form7Levels;
    delete Form6Time;
    delete Form5RS485;
    delete Form4WiFi;
    delete Form2Registrator;
    delete mainForm1;
    // Nulling after deleting means a second call deletes only null pointers, which does nothing.
    Form10Lora = nullptr;
    Form9LAN = nullptr;
    Form8Memory = nullptr;
    Form7Levels = nullptr;
    Form6Time = nullptr;
    Form5RS485 = nullptr;
    Form4WiFi = nullptr;
    Form2Registrator = nullptr;
    mainForm1 = nullptr;
}
