#pragma once
// The tray icon; where the desktop has no tray the window is minimised instead of hidden,
// so the user can always get it back.
#include <QObject>
#include <QString>
#include <optional>

class QSystemTrayIcon;
class QWidget;

class TrayIcon : public QObject
{
    Q_OBJECT
public:
    explicit TrayIcon(QWidget* window);
    bool Visible() const;
    void SetVisible(bool visible);
    QString Hint() const;
    void SetHint(const QString& hint);
    static bool Available();
    // Test seam: pretends the desktop has a tray (true) or none (false); nullopt asks the desktop.
    static void SetAvailableOverride(std::optional<bool> available);
    // Sends the window to the tray (or the task bar when there is no tray) / brings it back.
    void HideWindowToTray();
    void RestoreWindow();

signals:
    void Click();

private:
    QWidget* window;
    QSystemTrayIcon* icon;
    QString hint;
    bool visible = false;
};
