#pragma once
// The settings windows' controls carry the names the windows give them: the driver and the tests
// find them by these names.
#include <QString>

template <typename T> T* Named(T* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

template <typename T> T* Named(T* widget, const char* name)
{
    return Named(widget, QString::fromLatin1(name));
}
