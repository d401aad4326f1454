#pragma once
// System-wide key combinations. On X11 they are key grabs on the root window; on other
// platforms (offscreen, Wayland) registration fails quietly and only Trigger() fires them.
#include <QObject>

class GlobalHotKeys : public QObject
{
    Q_OBJECT
public:
    explicit GlobalHotKeys(QObject* parent = nullptr);
    ~GlobalHotKeys() override;   // releases whatever is still registered

    bool Register(int id, Qt::KeyboardModifiers modifiers, Qt::Key key);
    void Unregister(int id);
    void UnregisterAll();
    void Trigger(int id);        // test seam and fallback: acts as if the combination was pressed
    bool Registered(int id) const;
    // Test seam: while on, every registration succeeds without a display, so tests see which
    // combinations a window holds and whether it released them.
    static void SetTestMode(bool on);

signals:
    void Activated(int id);

private:
    struct Data;
    Data* d;
};
