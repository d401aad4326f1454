#pragma once
// The pictures of the main window's eight buttons and of the program's icon, drawn here so that the
// program carries no image files.
#include <QIcon>

enum class ButtonGlyph { LAN, WiFi, Lora, RS485, Registrator, Time, Levels, Memory };

QIcon DrawButtonGlyph(ButtonGlyph glyph);
QIcon ConfiguratorIcon();
