#pragma once
// Accepts local files dropped onto a widget (and its children that take no drops themselves).
#include <QObject>
#include <QStringList>

class QMimeData;
class QWidget;

class FileDrop : public QObject
{
    Q_OBJECT
public:
    explicit FileDrop(QWidget* target); // owned by the target
    // Local paths of the dropped items in drop order; links of other schemes are left out.
    static QStringList LocalPaths(const QMimeData* data);

signals:
    void FilesDropped(const QStringList& paths);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* target;
};
