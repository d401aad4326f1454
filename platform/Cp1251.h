#pragma once
// The instruments, the settings file and the exported text speak the Windows Cyrillic code page.
#include <QByteArray>
#include <QString>
#include <optional>

namespace Cp1251 {
QByteArray FromUnicode(const QString& text);                     // characters outside the page become '?'
std::optional<QByteArray> FromUnicodeExact(const QString& text); // nullopt: a character is outside the page
QString ToUnicode(const QByteArray& bytes);
bool IsValidUtf8(const QByteArray& bytes);
} // namespace Cp1251
