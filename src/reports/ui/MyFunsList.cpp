/*
 * A maximized dialog that lists the report functions: a title, a hint that headers sort, a
 * read-only grid over FunctionListModel and an export button. Clicking a header sorts the model by
 * that column and moves the current cell to the top of it. Right-clicking a cell copies its text
 * to the clipboard instead of opening a menu. Export writes the grid to an .xls file named after
 * the title.
 */
#include "reports/ui/MyFunsList.h"

#include "excel/ui/MyToXls.h"
#include "reports/ui/FunctionListModel.h"
#include "widgets/GridHelpers.h"
#include "widgets/WindowHeading.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace korvel {

namespace {
const QString kTitle = QStringLiteral("财务公式一览表");
}

TfrmFuns_List::TfrmFuns_List(const Session& session, QWidget* parent)
    : QDialog(parent)
    , session_(session)
{
    setWindowTitle(kTitle);
    setWindowState(Qt::WindowMaximized);
    auto* layout = new QVBoxLayout(this);
    lblTitle = NewWindowHeading(kTitle, this);
    layout->addWidget(lblTitle);
    lblHint = new QLabel(QStringLiteral("（可点击各列列头排序）"), this);
    lblHint->setAlignment(Qt::AlignCenter);
    layout->addWidget(lblHint);

    grid = new QTableView(this);
    model_ = new FunctionListModel(this);
    grid->setModel(model_);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setWordWrap(false);
    grid->verticalHeader()->hide();
    // Rows have a fixed height taken from the model, so all rows stay the same height.
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(FunctionListModel::kRowHeight);
    grid->horizontalHeader()->setSectionsClickable(true);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    const auto& widths = FunctionListModel::columnWidths();
    for (int c = 0; c < int(widths.size()); ++c)
        grid->setColumnWidth(c, widths[c]);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(grid, 1);

    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    btnExport = new QPushButton(QStringLiteral("导出到 Excel"), this);
    // Without autoDefault, pressing Enter in the grid does not trigger an export.
    btnExport->setAutoDefault(false);
    foot->addWidget(btnExport);
    layout->addLayout(foot);

    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        model_->sortByColumn(column);
        // The reset during sorting clears the current index, so it is placed back on the first row
        // of the clicked column.
        grid->setCurrentIndex(model_->index(0, column));
    });
    // The custom context-menu signal is used only to find the cell under the pointer. A click on
    // empty space gives an invalid index, which copyCell ignores.
    connect(grid, &QTableView::customContextMenuRequested, this,
            [this](const QPoint& at) { copyCell(grid->indexAt(at)); });
    connect(btnExport, &QPushButton::clicked, this, &TfrmFuns_List::exportList);

    // Starting on the first cell with focus in the grid lets the keyboard work straight away.
    grid->setCurrentIndex(model_->index(0, 0));
    grid->setFocus();
}

void TfrmFuns_List::copyCell(const QModelIndex& index)
{
    if (index.isValid())
        CopyCellToClipboard(session_.prompt, index.data().toString());
}

void TfrmFuns_List::exportList()
{
    // The file name is the title plus ".xls", and exportFolder_ is passed along with the grid.
    excel::ExportStringGrid(session_, grid, kTitle + QStringLiteral(".xls"), kTitle, exportFolder_);
}

} // namespace korvel
