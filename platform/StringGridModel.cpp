/*
 * Exposes a `StringGridCells` grid to Qt views as a flat table model and batches change notices.
 * The change calls record a dirty rectangle, the lowest row count reached, or a structure flag;
 * they mark the model pending and queue one `Publish` on the event loop. Nothing is queued while
 * an update is open or while held. `Publish` turns the record into a reset, or else into row
 * removals, `dataChanged`, header changes and row insertions. `rowCount` and `columnCount` report
 * only the published counts, so views never see counts that have not been announced.
 */
#include "platform/StringGridModel.h"

#include <QGuiApplication>
#include <QPalette>
#include <algorithm>

StringGridModel::StringGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void StringGridModel::SetFixedRows(int count)
{
    // At most one header row; changing it is structural and ends in a full reset.
    count = std::clamp(count, 0, 1);
    if (count == fixedRows)
        return;
    fixedRows = count;
    ColCountChanged();
}

void StringGridModel::SetFixedColumn(bool fixed)
{
    if (fixed == fixedColumn)
        return;
    fixedColumn = fixed;
    ColCountChanged();
}

void StringGridModel::RowCountChanged()
{
    // Keeping the lowest count means a grid that shrank and grew again between publishes has its
    // lost rows removed and reinserted, not reported as unchanged.
    lowestRowCount = std::min(lowestRowCount, cells.RowCount());
    pending = true;
    Schedule();
}

void StringGridModel::CellChanged(int col, int row)
{
    // An inverted rectangle means nothing is dirty; `Publish` leaves it as 0 and -1.
    if (dirtyBottom < dirtyTop) {
        dirtyTop = dirtyBottom = row;
        dirtyLeft = dirtyRight = col;
    } else {
        dirtyTop = std::min(dirtyTop, row);
        dirtyBottom = std::max(dirtyBottom, row);
        dirtyLeft = std::min(dirtyLeft, col);
        dirtyRight = std::max(dirtyRight, col);
    }
    pending = true;
    Schedule();
}

void StringGridModel::ColCountChanged()
{
    structureChanged = true;
    pending = true;
    Schedule();
}

void StringGridModel::EndUpdate()
{
    if (updateDepth == 0)
        return;
    // Unmatched ends are ignored; the outermost end publishes at once unless held.
    if (--updateDepth == 0 && !held)
        Publish();
}

void StringGridModel::SetHeld(bool hold)
{
    held = hold;
    if (!held)
        Schedule();
}

void StringGridModel::Schedule()
{
    // Skipped calls are made up later: `EndUpdate` publishes and `SetHeld(false)` schedules again.
    if (scheduled || updateDepth > 0 || held || !pending)
        return;
    scheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            scheduled = false;
            // A hold set after queueing still stops this publish.
            if (!held)
                Publish();
        },
        Qt::QueuedConnection);
}

bool StringGridModel::Publish()
{
    if (updateDepth > 0)
        return false;
    if (!pending)
        return true;
    pending = false;
    const int rows = ViewRowsOf(cells.RowCount());
    const int left = std::max(dirtyLeft, 0);
    const int right = std::min(dirtyRight, cells.ColCount() - 1);
    // The header needs refreshing when grid row 0 lies in the dirty rectangle and is shown as the
    // header.
    const bool headerDirty = fixedRows == 1 && dirtyTop == 0 && dirtyBottom >= 0 && left <= right;
    const int dirtyViewTop = std::max(ViewRow(dirtyTop), 0);
    const int dirtyViewBottom = ViewRow(dirtyBottom);
    dirtyTop = 0;
    dirtyBottom = -1;

    // A reset covers everything, so the dirty rectangle and row counts collected so far are simply
    // discarded.
    if (structureChanged) {
        structureChanged = false;
        beginResetModel();
        publishedRows = rows;
        publishedCols = cells.ColCount();
        lowestRowCount = cells.RowCount();
        endResetModel();
        emit Reset();
        return true;
    }

    const int kept = std::min(publishedRows, ViewRowsOf(lowestRowCount));
    lowestRowCount = cells.RowCount();
    if (kept < publishedRows) {
        beginRemoveRows({}, kept, publishedRows - 1);
        publishedRows = kept;
        endRemoveRows();
    }
    // Only rows that survived removal get `dataChanged`; newer rows are announced by the insertion
    // below.
    const int bottom = std::min(dirtyViewBottom, kept - 1);
    if (dirtyViewTop <= bottom && left <= right)
        emit dataChanged(index(dirtyViewTop, left), index(bottom, right));
    if (headerDirty)
        emit headerDataChanged(Qt::Horizontal, left, right);
    if (rows > publishedRows) {
        beginInsertRows({}, publishedRows, rows - 1);
        publishedRows = rows;
        endInsertRows();
    }
    // `GridRow(kept)` is the grid row matching the first view row that was removed or inserted.
    emit RowsPublished(GridRow(kept));
    return true;
}

int StringGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : publishedRows;
}

int StringGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : publishedCols;
}

QVariant StringGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        const std::string_view text = cells.Get(index.column(), GridRow(index.row()));
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    case Qt::BackgroundRole:
        // Column 0 is painted like a button when it is the fixed column.
        if (fixedColumn && index.column() == 0)
            return QGuiApplication::palette().button();
        return {};
    case Qt::ForegroundRole:
        if (fixedColumn && index.column() == 0)
            return QGuiApplication::palette().buttonText();
        return {};
    default:
        return {};
    }
}

QVariant StringGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || fixedRows == 0)
        return {};
    // The header row is grid row 0, read as plain text.
    const std::string_view text = cells.Get(section, 0);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

Qt::ItemFlags StringGridModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

#include "moc_StringGridModel.cpp"
