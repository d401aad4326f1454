#pragma once
// The instruments, the settings file and the exported text speak the Windows Cyrillic code page.
#include <QByteArray>
#include <QString>

namespace Cp1251 {
QByteArray FromUnicode(const QString& text);   // characters outside the page become '?'
QString ToUnicode(const QByteArray& bytes);
bool IsValidUtf8(const QByteArray& bytes);
}
