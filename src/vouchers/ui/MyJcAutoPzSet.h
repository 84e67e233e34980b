#pragma once
// 期末自动生成凭证的设置【增加】/【修改】: one automatic period-end voucher definition — its type,
// summary, attachments and when it is generated, and the panel of its type: the lines of a
// user-defined voucher, the three accounts of the cost of sales, the accounts of a carry-forward,
// or how depreciation takes the assets.
#include "basics/QuickPick.h"
#include "foundation/AppContext.h"
#include "vouchers/AutoVoucherDefinitions.h"

#include <QDialog>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableView;

namespace korvel {

class AutoVoucherLinesModel;
class TfrmSelect2;
class TfrmSelectKm2;

// Columns of the user-defined voucher's grid.
enum AutoVoucherLineColumn { kAutoColRow = 0, kAutoColZy, kAutoColKjdm, kAutoColFzdm, kAutoColJfje, kAutoColDfje, kAutoColCount };

class TfrmJcAutoPz_set : public QDialog {
    Q_OBJECT
public:
    // existing: the definition to change; nothing to add one.
    TfrmJcAutoPz_set(const Session& session, PickerState& pickers, const AccountSetContext& set,
                     const std::optional<AutoVoucherDefinition>& existing, QWidget* parent = nullptr);

    // The definition as the fields hold it.
    AutoVoucherDefinition definition() const;
    // The stored id after a save (or of the definition changed), 0 before.
    qint64 definitionId() const { return definition_.id; }
    // 保存: closes the window when saved.
    void save();
    void chooseType(int type);
    // The pickers of the user-defined grid's current row.
    void pickAccount();
    void pickAuxiliary();
    // Puts an account (and auxiliary account) into a row of the user-defined grid.
    void setLine(int row, const AutoVoucherLine& line);

    QLabel* lblZtName;
    QButtonGroup* rdoLB;
    QStackedWidget* memoTypes;  // one explanation memo per type
    QLineEdit* edtZy0;
    QLineEdit* edtFjs;
    QComboBox* cmbWhen;
    QStackedWidget* panels;
    // type 0
    QTableView* gridLines;
    QPushButton* btnFormulaHelp;
    // type 1
    QComboBox* cmbSp;
    QComboBox* cmbSr;
    QComboBox* cmbCb;
    QLabel* lblSxSp;
    QLabel* lblSxSr;
    QLabel* lblSxCb;
    QButtonGroup* rdoDj;
    // type 2
    QListWidget* chkLstFrom;
    QButtonGroup* rdoUseYe;
    QComboBox* cmbTo;
    QButtonGroup* rdoToFx;
    QPlainTextEdit* memoPreview;
    // type 3
    QCheckBox* chkBz;
    QPushButton* btnSave;
    QPushButton* btnCancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildUserDefinedPanel();
    QWidget* buildCostOfSalesPanel();
    QWidget* buildCarryForwardPanel();
    QWidget* buildDepreciationPanel();
    QComboBox* newAccountCombo(QWidget* parent);
    void showDefinition(const AutoVoucherDefinition& d);
    void showProperty(QComboBox* combo, QLabel* label);
    void showPreview();
    void gridEnter();
    void focusCell(int row, int column);

    Session session_;
    PickerState& pickers_;
    AccountSetContext set_;
    AutoVoucherDefinition definition_;
    std::vector<AutoVoucherAccount> accounts_;
    AutoVoucherLinesModel* lines_;
    TfrmSelectKm2* accountPicker_ = nullptr;
    TfrmSelect2* auxPicker_ = nullptr;
};

} // namespace korvel
