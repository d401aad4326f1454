#include "platform/TrayIcon.h"

#include <QApplication>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QWidget>
#include <QWindow>

TrayIcon::TrayIcon(QWidget* window) : QObject(window), window(window), icon(new QSystemTrayIcon(this))
{
    QIcon image = window->windowIcon();
    if (image.isNull())
        image = QApplication::style()->standardIcon(QStyle::SP_ComputerIcon);
    icon->setIcon(image);
    connect(icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            emit Click();
    });
}

bool TrayIcon::Visible() const
{
    return visible;
}

void TrayIcon::SetVisible(bool on)
{
    visible = on;
    if (Available())
        icon->setVisible(on);
}

QString TrayIcon::Hint() const
{
    return hint;
}

void TrayIcon::SetHint(const QString& text)
{
    hint = text;
    icon->setToolTip(text);
}

namespace {
std::optional<bool> availableOverride;
}

bool TrayIcon::Available()
{
    return availableOverride.value_or(QSystemTrayIcon::isSystemTrayAvailable());
}

void TrayIcon::SetAvailableOverride(std::optional<bool> available)
{
    availableOverride = available;
}

void TrayIcon::HideWindowToTray()
{
    if (Available()) {
        SetVisible(true);
        window->hide();
        // A window that was once minimised without a tray keeps the minimised start state in its
        // X11 hints after the window manager has brought it back, and would return from the tray
        // minimised and out of sight. The hidden window gives up its native window; the next show
        // makes a new one from the state the window has now.
        if (QWindow* handle = window->windowHandle())
            handle->destroy();
    } else {
        window->showMinimized();
    }
}

void TrayIcon::RestoreWindow()
{
    SetVisible(false);
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

#include "moc_TrayIcon.cpp"
