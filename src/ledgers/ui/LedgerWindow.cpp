/*
 * Builds the dialog that the ledger windows share, plus free helpers that they and the detail
 * display also use. Subclasses fill the left panel, option row and extra buttons through the
 * protected hooks, and react to accountSetChosen. Choosing an account set fills set_ and clears
 * the ledger. A subclass then builds a request() and calls showLedger, which reads LedgerData into
 * data_; refill turns data_ into the model's view and columns. Any change of the period fields
 * clears the grid, so it never shows figures for a period other than the one in the fields.
 */
#include "ledgers/ui/LedgerWindow.h"

#include "excel/ui/MyToXls.h"
#include "foundation/MyCheckInput.h"
#include "foundation/Prompt.h"
#include "frame/SelectAccountSet.h"
#include "ledgers/ui/FrozenColumns.h"
#include "ledgers/ui/LedgerGridModel.h"
#include "ledgers/ui/MyDspPz.h"
#include "widgets/AccountSetPickerUi.h"
#include "widgets/EnterMovesToNextField.h"
#include "widgets/GridHelpers.h"
#include "widgets/WindowHeading.h"
#include "widgets/EnterActivates.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace korvel {

void LayoutLedgerGrid(QTableView* grid, const std::vector<LedgerGridColumn>& columns)
{
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        // A width of 0 hides the column and leaves its old width alone; columns past the list's
        // end are not touched.
        grid->setColumnHidden(i, columns[i].width == 0);
        if (columns[i].width > 0)
            grid->setColumnWidth(i, columns[i].width);
    }
}

QTableView* NewLedgerGrid(QAbstractItemModel* model, Prompt& prompt, QWidget* parent)
{
    auto* grid = new QTableView(parent);
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    // The header is hidden but still sets the row height to 35.
    grid->verticalHeader()->setDefaultSectionSize(35);
    grid->setWordWrap(false);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    grid->setToolTip(QStringLiteral("双击显示相关凭证；\n\n右击某格子可将该格子内容复制到粘贴板"));
    // The right click copies the cell's text instead of opening a menu; a click outside any cell
    // gives an invalid index and does nothing. prompt is captured by reference, so it must outlive
    // the grid.
    QObject::connect(grid, &QTableView::customContextMenuRequested, grid, [grid, &prompt](const QPoint& at) {
        const QModelIndex i = grid->indexAt(at);
        if (i.isValid())
            CopyCellToClipboard(prompt, i.data().toString());
    });
    return grid;
}

void OpenVoucherOfRow(const Session& session, const AccountSetContext& set, const LedgerView& view, int row, QWidget* parent)
{
    // Nothing happens for a row outside the view or when no account-set database is open.
    if (row < 0 || row >= view.size() || set.dbname.isEmpty())
        return;
    const LedgerRow& l = view.row(row);
    // Only rows flagged as voucher lines that carry a voucher number open anything; totals and
    // other rows are ignored.
    if (l.flag != kFlagVoucher || !l.pzh)
        return;
    TfrmDspPz voucher(session, set, l.year, l.month, *l.pzh, parent);
    voucher.exec();
}

void AddLedgerButtons(QWidget* parent, QBoxLayout* row, QPushButton*& print, QPushButton*& exportButton, QPushButton*& exit)
{
    print = new QPushButton(QStringLiteral("预览及打印"), parent);
    exportButton = new QPushButton(QStringLiteral("导出到Excel"), parent);
    exit = new QPushButton(QStringLiteral("退出"), parent);
    for (QPushButton* b : {print, exportButton, exit}) {
        // With auto-default off, pressing Enter in the dialog's fields does not press one of these
        // buttons.
        b->setAutoDefault(false);
        row->addWidget(b);
    }
}

void ExportLedgerGrid(const Session& session, const AccountSetContext& set, QTableView* grid, const QString& title,
                      const QString& subject, QString& folder)
{
    // With fewer than two rows nothing is exported, and no message is shown.
    if (set.dbname.isEmpty() || grid->model()->rowCount() < 2)
        return;
    // For example, set "甲公司", title "明细账" and subject "1001 现金" give "甲公司_明细账_1001现金.xls"; spaces
    // are removed from the whole name, including the set name.
    QString name = set.mc + QLatin1Char('_') + title + QLatin1Char('_') + subject + QStringLiteral(".xls");
    name.remove(QLatin1Char(' '));
    excel::ExportStringGrid(session, grid, name, title, folder);
}

LedgerWindow::LedgerWindow(const Session& session, const QString& title, QWidget* parent)
    : QDialog(parent)
    , session_(session)
    , title_(title)
{
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NewWindowHeading(title, this));

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral(" 选择账套："), this));
    cmbZt = new QComboBox(this);
    cmbZt->setMinimumWidth(200);
    top->addWidget(cmbZt);
    lblZtPeriod = new QLabel(this);
    top->addWidget(lblZtPeriod);
    top->addSpacing(20);
    top->addWidget(new QLabel(QStringLiteral("时间区段："), this));
    edtYear = new QSpinBox(this);
    edtYear->setRange(1972, 3000);
    edtYear->setValue(QDate::currentDate().year());
    edtM1 = new QSpinBox(this);
    edtM2 = new QSpinBox(this);
    for (QSpinBox* m : {edtM1, edtM2})
        m->setRange(1, 12);
    edtM1->setValue(1);
    edtM2->setValue(12);
    top->addWidget(edtYear);
    top->addWidget(new QLabel(QStringLiteral("年"), this));
    top->addWidget(edtM1);
    top->addWidget(new QLabel(QStringLiteral("月至"), this));
    top->addWidget(edtM2);
    top->addWidget(new QLabel(QStringLiteral("月"), this));
    top->addStretch(1);
    layout->addLayout(top);

    auto* body = new QHBoxLayout;
    left_ = new QVBoxLayout;
    body->addLayout(left_);
    auto* right = new QVBoxLayout;
    auto* current = new QHBoxLayout;
    current->addWidget(new QLabel(QStringLiteral("当前科目"), this));
    lblCurrent = new QLabel(this);
    lblDirection = new QLabel(this);
    current->addWidget(lblCurrent, 1);
    current->addWidget(lblDirection);
    right->addLayout(current);
    options_ = new QHBoxLayout;
    right->addLayout(options_);
    model_ = new LedgerGridModel(this);
    grid = NewLedgerGrid(model_, session_.prompt, this);
    right->addWidget(grid, 1);
    lblLoading = new QLabel(QStringLiteral("正在导入数据，请稍候......"), this);
    lblLoading->hide();
    lblNoData = new QLabel(kLedgerNoData, this);
    lblNoData->hide();
    right->addWidget(lblLoading);
    right->addWidget(lblNoData);
    body->addLayout(right, 1);
    layout->addLayout(body, 1);

    foot_ = new QHBoxLayout;
    lblNote = new QLabel(this);
    foot_->addWidget(lblNote, 1);
    AddLedgerButtons(this, foot_, btnPrint, btnExport, btnExit);
    layout->addLayout(foot_);
    resize(1100, 700);

    // Enter steps through the combo and the three period fields.
    EnterMovesToNextField({cmbZt, edtYear, edtM1, edtM2});
    // activated fires only on the user's choice, not on setCurrentIndex, so the programmatic reset
    // below chooses nothing.
    connect(cmbZt, &QComboBox::activated, this, &LedgerWindow::chooseAccountSet);
    for (QSpinBox* field : {edtYear, edtM1, edtM2})
        connect(field, &QSpinBox::valueChanged, this, &LedgerWindow::periodChanged);
    // The end month is checked once editing finishes, not on every step of the spin box.
    connect(edtM2, &QSpinBox::editingFinished, this, &LedgerWindow::checkEndMonth);
    connect(grid, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { openVoucherAt(i.row()); });
    // Enter on a grid row does the same as a double click.
    EnterActivates(grid, [this](const QModelIndex& i) { openVoucherAt(i.row()); });
    connect(btnPrint, &QPushButton::clicked, this, &LedgerWindow::print);
    connect(btnExport, &QPushButton::clicked, this, &LedgerWindow::exportGrid);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);

    {
        // Signals are blocked while the combo fills and its selection is cleared, so the window
        // opens with no account set chosen.
        const QSignalBlocker quiet(cmbZt);
        LoadAccountSetPicker(registry_, cmbZt, true, session_);
        cmbZt->setCurrentIndex(-1);
    }
}

LedgerWindow::~LedgerWindow() { CloseQuery(registry_, true); }

void LedgerWindow::addOption(QCheckBox* box) { options_->addWidget(box); }

void LedgerWindow::addButton(QPushButton* button)
{
    button->setAutoDefault(false);
    // Inserting before 预览及打印 places a subclass's buttons between the note and the shared buttons.
    foot_->insertWidget(foot_->indexOf(btnPrint), button);
}

void LedgerWindow::chooseAccountSet(int index)
{
    // Resetting first means that a failed or empty selection leaves nothing of the previous
    // account set behind.
    set_ = AccountSetContext{};
    clearLedger();
    lblCurrent->clear();
    lblDirection->clear();
    if (registry_ && index >= 0) {
        lblZtPeriod->setText(SelectAccountSet(session_, *registry_, index, cmbZt->itemText(index), set_));
        if (!set_.dbname.isEmpty() && set_.jzYear > 0) {
            // Blocked so that setting the year does not run periodChanged, which would clear the
            // ledger and show the no-data label.
            const QSignalBlocker quiet(edtYear);
            edtYear->setValue(set_.jzYear);
        }
    }
    // Also called for index -1 or with no registry; set_ then has an empty dbname.
    accountSetChosen();
}

LedgerRequest LedgerWindow::request(const QString& code, std::optional<qint64> aux) const
{
    // The end month is raised to at least the start month: fields 5 and 3 give months 5 to 5.
    return {set_.dbname, code, aux, edtYear->value(), edtM1->value(), std::max(edtM1->value(), edtM2->value())};
}

bool LedgerWindow::showLedger(LedgerSource source, const LedgerRequest& r, const LedgerGridOptions& options,
                              bool closingOnTotals, bool totalsOnly)
{
    clearLedger();
    // Without a database file the grid stays cleared and the caller gets false.
    if (r.file.isEmpty())
        return false;
    lblLoading->show();
    // Lets the loading label paint before the blocking read, while excluding user input so no
    // click can start another action meanwhile.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    try {
        // Only DbError is caught here; on failure data_ keeps the empty value set by clearLedger.
        data_ = ReadLedger(source, r);
    } catch (const DbError& e) {
        lblLoading->hide();
        session_.prompt.message(DbFailureText(r.file, e.kind));
        return false;
    }
    lblLoading->hide();
    // Stored so that a later refill with other options uses the same closing flag.
    closingOnTotals_ = closingOnTotals;
    refill(options, totalsOnly);
    return true;
}

void LedgerWindow::refill(const LedgerGridOptions& options, bool totalsOnly)
{
    const std::vector<LedgerGridColumn> columns = LedgerGridColumns(options);
    model_->setLedger(LedgerView(data_, totalsOnly, closingOnTotals_), columns);
    // Widths are applied after the model reset, so they act on the columns of the new model.
    LayoutLedgerGrid(grid, columns);
    // Freezing is redone on every refill because widths and visibility may have changed.
    if (frozenColumns() > 0)
        FreezeColumns(grid, frozenColumns());
    lblNoData->setVisible(data_.rows.empty());
}

void LedgerWindow::clearLedger()
{
    data_ = LedgerData{};
    model_->clear();
    lblNoData->hide();
}

void LedgerWindow::periodChanged()
{
    clearLedger();
    // Only a year change shows the no-data hint; a month change just empties the grid. sender() is
    // null when this is called directly.
    if (sender() == edtYear)
        lblNoData->show();
}

void LedgerWindow::checkEndMonth()
{
    // Only warns, with the allowed range running from the start month to 12, and returns focus;
    // the value itself stays, and request() clamps it.
    if (edtM2->value() < edtM1->value()) {
        CheckNumber(session_.prompt, QStringLiteral("终止月"), QString::number(edtM2->value()), edtM1->value(), 12);
        edtM2->setFocus();
    }
}

void LedgerWindow::openVoucherAt(int row) { OpenVoucherOfRow(session_, set_, model_->view(), row, this); }

void LedgerWindow::exportGrid()
{
    // Export runs only once a subclass has filled the current-account label.
    if (!lblCurrent->text().isEmpty())
        ExportLedgerGrid(session_, set_, grid, title_, exportSubject(), exportFolder_);
}

void LedgerWindow::print() { session_.prompt.message(kPrintNotYet); }

} // namespace korvel
