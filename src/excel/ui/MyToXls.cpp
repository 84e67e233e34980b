/*
 * Turns a table view into export content and runs ExportGrid with window behaviour around it. Both
 * content readers take the columns in the order shown and each row's display texts; only the data
 * grid fetches its model to the end first. The ui built for an export picks the folder through a
 * replaceable dialog, shows a wait cursor and disables the data grid while busy, and repaints
 * during progress. The dialog in use lives in a function-local static that InstallFolderDialog
 * swaps.
 */
#include "excel/ui/MyToXls.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QTableView>

namespace korvel::excel {

namespace {

QString SystemFolderDialog(const QString& caption, const QString& startFolder)
{
    // The active window, if any, is the dialog's parent.
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, startFolder,
                                             QFileDialog::ShowDirsOnly);
}

FolderDialog& CurrentFolderDialog()
{
    // Made on first use; it holds the dialog BrowseForFolder shows until it is replaced.
    static FolderDialog dialog = SystemFolderDialog;
    return dialog;
}

// Logical column numbers in the order the grid shows them (the user may have moved columns).
QList<int> ShownOrder(const QTableView* grid, int count)
{
    QList<int> order;
    const QHeaderView* header = grid->horizontalHeader();
    for (int visual = 0; visual < count; ++visual) {
        // logicalIndex gives -1 past the header's end, and then the visual position stands;
        // without a header the order is left as it is. Example: the third column dragged to the
        // front gives 2, 0, 1.
        const int logical = header ? header->logicalIndex(visual) : visual;
        order << (logical < 0 ? visual : logical);
    }
    return order;
}

GridColumn ColumnOf(const QTableView* grid, int logical, const QString& caption)
{
    GridColumn column;
    column.caption = caption;
    column.width = grid->isColumnHidden(logical) ? 0 : grid->columnWidth(logical);
    return column;
}

GridExportUi WindowUi(QWidget* grid, QString& folder)
{
    GridExportUi ui;
    // Holds folder by reference: the caller's variable must outlive this ui, and it receives the
    // chosen folder.
    ui.chooseFolder = [&folder](const QString& caption) -> std::optional<QString> {
        if (!BrowseForFolder(caption, folder))
            return std::nullopt;
        return folder;
    };
    // The enabled state is taken when the ui is built, so finishing restores it instead of
    // enabling a grid that was disabled before.
    ui.setBusy = [grid, wasEnabled = grid && grid->isEnabled()](bool busy) {
        if (busy) {
            // Each busy true pushes the override cursor, which the matching false pops.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            if (grid)
                grid->setEnabled(false);
        } else {
            if (grid)
                grid->setEnabled(wasEnabled);
            QApplication::restoreOverrideCursor();
        }
    };
    // Keep the window painted during a long export; input waits until it is done.
    ui.progress = [](qsizetype, qsizetype) { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    return ui;
}

} // namespace

FolderDialog InstallFolderDialog(FolderDialog dialog)
{
    FolderDialog previous = std::move(CurrentFolderDialog());
    // Calling an empty std::function throws, so the system dialog takes its place.
    CurrentFolderDialog() = dialog ? std::move(dialog) : FolderDialog(SystemFolderDialog);
    return previous;
}

bool BrowseForFolder(const QString& caption, QString& folder)
{
    if (!folder.isEmpty() && !QFileInfo(folder).isDir())
        folder.clear();
    const QString chosen = CurrentFolderDialog()(caption, folder);
    // Cancelling leaves folder as it was, or emptied by the check above.
    if (chosen.isEmpty())
        return false;
    folder = chosen;
    return true;
}

GridExport DbGridContent(QTableView* grid)
{
    GridExport content;
    content.kind = GridKind::Data;
    QAbstractItemModel* model = grid ? grid->model() : nullptr;
    if (!model)
        return content;
    // Without this, rowCount would cover only the rows fetched so far.
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
    const QList<int> order = ShownOrder(grid, model->columnCount());
    for (int logical : order)
        content.columns << ColumnOf(grid, logical, model->headerData(logical, Qt::Horizontal).toString());
    const int rows = model->rowCount();
    content.rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QStringList row;
        row.reserve(order.size());
        for (int logical : order)
            row << model->index(r, logical).data(Qt::DisplayRole).toString();
        content.rows << row;
    }
    return content;
}

GridExport StringGridContent(QTableView* grid, const QString& title)
{
    GridExport content;
    content.kind = GridKind::Strings;
    content.title = title;
    QAbstractItemModel* model = grid ? grid->model() : nullptr;
    if (!model)
        return content;
    const QList<int> order = ShownOrder(grid, model->columnCount());
    for (int logical : order)
        content.columns << ColumnOf(grid, logical, model->headerData(logical, Qt::Horizontal).toString());
    const int rows = model->rowCount();
    content.rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QStringList row;
        row.reserve(order.size());
        for (int logical : order)
            row << model->index(r, logical).data(Qt::DisplayRole).toString();
        content.rows << row;
    }
    return content;
}

GridExportOutcome ExportDbGrid(const Session& session, QTableView* grid, const QString& fileName, QString& folder)
{
    return ExportGrid(session, DbGridContent(grid), fileName, WindowUi(grid, folder));
}

GridExportOutcome ExportStringGrid(const Session& session, QTableView* grid, const QString& fileName, const QString& title,
                                   QString& folder)
{
    // No grid is passed, so the string grid stays enabled while exporting; only the cursor
    // changes.
    return ExportGrid(session, StringGridContent(grid, title), fileName, WindowUi(nullptr, folder));
}

} // namespace korvel::excel
