/*
 * FileDrop becomes a child of the widget, enables drops on it and filters its drag events. A drag
 * or drop is taken only when it carries at least one local file path, and a drop then emits
 * FilesDropped with all such paths. Everything else passes through to the widget.
 */
#include "platform/FileDrop.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

FileDrop::FileDrop(QWidget* target) : QObject(target), target(target)
{
    target->setAcceptDrops(true);
    target->installEventFilter(this);
}

QStringList FileDrop::LocalPaths(const QMimeData* data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    // Non-local URLs and URLs whose local path is empty are skipped.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths << url.toLocalFile();
    return paths;
}

bool FileDrop::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != target)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (LocalPaths(drag->mimeData()).isEmpty())
            return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList paths = LocalPaths(drop->mimeData());
        if (paths.isEmpty())
            return false;
        drop->acceptProposedAction();
        emit FilesDropped(paths);
        return true;
    }
    default:
        return false;
    }
}

#include "moc_FileDrop.cpp"
