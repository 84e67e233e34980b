#pragma once
// What the three ledger windows share: the account-set combo with its periods, the period
// fields, the "当前科目" panel, the ledger grid over its model with the no-data and loading
// labels, the double click that opens the voucher, the right click that copies a cell, export,
// and the buttons.
#include "database/MyDBUtils.h"
#include "foundation/AppContext.h"
#include "ledgers/Ledger.h"
#include "ledgers/LedgerGrid.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableView;
class QVBoxLayout;
class QAbstractItemModel;
class QBoxLayout;

namespace korvel {

class LedgerGridModel;

inline const QString kLedgerNoData = QStringLiteral("没有显示数据！注意：输入正确的年、月后，还须再点击[ 不能勾选 ]科目！");
inline const QString kPrintNotYet = QStringLiteral("该功能尚在开发中，暂不能使用。");

class LedgerWindow : public QDialog {
    Q_OBJECT
public:
    ~LedgerWindow() override;

    const AccountSetContext& accountSet() const { return set_; }
    LedgerGridModel* model() const { return model_; }

    // The actions, callable by tests as by the widgets.
    void chooseAccountSet(int index);
    void openVoucherAt(int row);
    void exportGrid();
    void print();

    QComboBox* cmbZt;
    QLabel* lblZtPeriod;
    QSpinBox* edtYear;
    QSpinBox* edtM1;
    QSpinBox* edtM2;
    QLabel* lblCurrent;    // 当前科目
    QLabel* lblDirection;  // 余额方向
    QTableView* grid;
    QLabel* lblLoading;
    QLabel* lblNoData;
    QLabel* lblNote;
    QPushButton* btnPrint;
    QPushButton* btnExport;
    QPushButton* btnExit;

protected:
    LedgerWindow(const Session& session, const QString& title, QWidget* parent);

    // The left side, for the window's lists.
    QVBoxLayout* leftPanel() const { return left_; }
    // The row of check boxes above the grid.
    void addOption(QCheckBox* box);
    // A button of the window's own, before 预览及打印.
    void addButton(QPushButton* button);
    // The columns kept in place while the grid scrolls sideways; 0: none.
    virtual int frozenColumns() const { return 0; }

    // A new account set was chosen (set_ is filled, dbname empty when unusable).
    virtual void accountSetChosen() = 0;
    // The export's file-name part after the title: the account (and auxiliary account) shown.
    virtual QString exportSubject() const = 0;

    // Reads and shows a ledger; a failure says why and leaves the grid empty.
    bool showLedger(LedgerSource source, const LedgerRequest& request, const LedgerGridOptions& options,
                    bool closingOnTotals, bool totalsOnly);
    // Shows the ledger read last again with other options (totals only, extra columns).
    void refill(const LedgerGridOptions& options, bool totalsOnly);
    // Forgets the ledger shown: a change of period or account set.
    void clearLedger();
    LedgerRequest request(const QString& code, std::optional<qint64> aux) const;

    Session session_;
    AccountSetContext set_;
    QString title_;

private:
    void periodChanged();
    void checkEndMonth();

    QVBoxLayout* left_;
    QLayout* options_;
    QBoxLayout* foot_;
    LedgerGridModel* model_;
    DatasetVar registry_;
    LedgerData data_;
    bool closingOnTotals_ = false;
    QString exportFolder_;
};

// Sets the grid's column widths (0 hides).
void LayoutLedgerGrid(QTableView* grid, const std::vector<LedgerGridColumn>& columns);
// A ledger grid: read-only, one line a row 35 high, the hint, a right click copying the cell.
QTableView* NewLedgerGrid(QAbstractItemModel* model, Prompt& prompt, QWidget* parent);
// The buttons 预览及打印, 导出到Excel and 退出 at the end of a row.
void AddLedgerButtons(QWidget* parent, QBoxLayout* row, QPushButton*& print, QPushButton*& exportButton, QPushButton*& exit);
// Exports the grid of a ledger (at least two rows) as account-set name_title_subject, spaces removed.
void ExportLedgerGrid(const Session& session, const AccountSetContext& set, QTableView* grid, const QString& title,
                      const QString& subject, QString& folder);
// Opens the voucher behind a row of the view, modally; nothing for a row that is no voucher line.
void OpenVoucherOfRow(const Session& session, const AccountSetContext& set, const LedgerView& view, int row, QWidget* parent);

} // namespace korvel
