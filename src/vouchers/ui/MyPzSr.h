#pragma once
// 记  账  凭  证: vouchers entered, browsed, changed and deleted one at a time in a grid of
// lines, with the pickers, the line-data dialog and the balance window at hand.
#include "basics/QuickPick.h"
#include "database/MyDBUtils.h"
#include "foundation/AppContext.h"
#include "vouchers/LineData.h"
#include "vouchers/VoucherStore.h"

#include <QDialog>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;

namespace korvel {

class TfrmCalc;
class TfrmDspYE;
class TfrmPzSr2;
class TfrmSelect2;
class TfrmSelectKm2;
class VoucherGridModel;
class VoucherGridView;

class TfrmPzSr : public QDialog {
    Q_OBJECT
public:
    TfrmPzSr(const Session& session, PickerState& pickers, QWidget* parent = nullptr);
    ~TfrmPzSr() override;

    // The actions, callable by tests as by the widgets.
    void chooseAccountSet(int index);
    void loadAndShow();  // the voucher of the header's year, month and number
    void first();
    void previous();
    void next();
    void last();
    void addVoucher();
    void modifyVoucher();
    void deleteVoucher();
    void addRow();
    void deleteRow();
    void cancelEdit();
    void save();
    void openMakerDialog();
    // Runs entry `entry` of the 其他快捷 menu (its numbering counts the separators).
    void otherShortcut(int entry);

    EditState state() const { return state_; }
    bool dirty() const { return dirty_; }
    const LoadedVoucher& loaded() const { return loaded_; }
    const VoucherGrid& grid() const;
    const AccountSetContext& accountSet() const { return set_; }

    QComboBox* cmbZT;
    QLabel* lblJzYM;
    QSpinBox* edtY;
    QSpinBox* edtM;
    QLineEdit* edtD;
    QLineEdit* edtPzh;
    QLineEdit* edtFjs;
    QLabel* lblIsAuto;
    QPushButton* btnFirst;
    QPushButton* btnPre;
    QPushButton* btnNext;
    QPushButton* btnLast;
    VoucherGridView* StringGrid1;
    QLabel* lblDebitTotal;
    QLabel* lblCreditTotal;
    QLabel* lblDifference;
    QLabel* lblTotalCaption;
    QLabel* lblZG;
    QLabel* lblJZ;
    QLabel* lblSH;
    QLabel* lblZD;
    QLabel* lblModiZD;
    QLabel* lblLineInfo;
    QLabel* Panel6;
    QPushButton* btnOther;
    QPushButton* btnPrint;
    QPushButton* btnAdd1;
    QPushButton* btnDel1;
    QPushButton* btnModi;
    QPushButton* btnAdd2;
    QPushButton* btnDel2;
    QPushButton* btnSave;
    QPushButton* btnCancel;
    QPushButton* btnHelp;
    QPushButton* btnClose;
    QMenu* menuOther;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    bool haveAccountSet(const QString& message);
    void setState(EditState state);
    void applyEnabling();
    void showLoaded();
    void clearGrid();
    void showTotals();
    void alignTotals();
    void showPeople(const VoucherPeople& people);
    void showLineInfo();
    void showHint();
    void openCaches();
    int headerNumber() const;
    VoucherHeader headerFields() const;
    void focusCell(int row, int column);
    int currentRow() const;
    int currentColumn() const;
    bool headerKey(QWidget* field, QKeyEvent* key);
    bool gridKey(QKeyEvent* key, bool inEditor);
    void enterInGrid();
    void moveAfterEnter();
    void pickSummary();
    void pickAccount();
    void pickAuxiliary();
    void goLater(bool toLast);
    void restoreLoadedHeader();
    void editLineData();
    void openCalculator();
    void showBalance();
    void spaceInAmount();
    void rowDragged(int from, int to);
    void firstUseTip();
    void markDirty();

    Session session_;
    PickerState& pickers_;
    LastPrices lastPrices_;
    DatasetVar registry_;
    AccountSetContext set_;
    EditState state_ = EditState::Browsing;
    bool dirty_ = false;
    bool insertBefore_ = false;
    std::optional<MakerChoice> maker_;
    LoadedVoucher loaded_;
    VoucherTotals totals_;
    std::vector<PostingAccount> accounts_;
    bool entryOrder_ = true;
    bool showing_ = false;  // header fields set by the window, not by the user
    VoucherGridModel* model_;
    TfrmSelectKm2* accountPicker_ = nullptr;
    TfrmSelect2* picker_ = nullptr;
    TfrmPzSr2* lineData_ = nullptr;
    TfrmDspYE* balance_ = nullptr;
    // One calculator for the grid and the line-data dialog; it lives until this window closes.
    std::unique_ptr<TfrmCalc> calculator_;
};

} // namespace korvel
