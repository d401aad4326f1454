#include "platform/TrayIcon.h"

#include <QApplication>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QWidget>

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

bool TrayIcon::Available()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::HideWindowToTray()
{
    if (Available()) {
        SetVisible(true);
        window->hide();
    } else {
        window->showMinimized();
    }
}

void TrayIcon::RestoreWindow()
{
    SetVisible(false);
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
}

#include "moc_TrayIcon.cpp"
