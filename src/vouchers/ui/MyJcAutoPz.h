#pragma once
// 期末自动生成凭证的设置: the list of an account set's automatic period-end voucher definitions,
// in generation order, from which they are added, changed, deleted and put in another order.
#include "basics/QuickPick.h"
#include "database/MyDBUtils.h"
#include "foundation/AppContext.h"
#include "vouchers/AutoVoucherDefinitions.h"

#include <QDialog>

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace korvel {

class AutoVoucherListModel;

class TfrmJcAutoPz : public QDialog {
    Q_OBJECT
public:
    TfrmJcAutoPz(const Session& session, PickerState& pickers, QWidget* parent = nullptr);

    // The actions, callable by tests as by the buttons.
    void chooseAccountSet(int index);
    void addDefinition();
    void modifyDefinition();
    void deleteDefinition();
    void startSorting();
    void saveSorting();
    void cancelSorting();
    // Moves a row while sorting (dragging or Ctrl+Up/Down).
    void moveRow(int from, int to);

    const std::vector<AutoVoucherListRow>& rows() const;
    bool sorting() const { return sorting_; }

    QComboBox* cmbZT;
    QPlainTextEdit* memoHelp;
    QTableView* grid;
    QPushButton* btnAdd;
    QPushButton* btnModi;
    QPushButton* btnDel;
    QPushButton* btnSort;
    QPushButton* btnSaveSort;
    QPushButton* btnCancelSort;
    QPushButton* btnClose;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool haveAccountSet();
    void reload();
    void setSorting(bool on);
    // Opens the editor on the definition (bh 0: a new one) and shows the list again after.
    void openEditor(int bh);

    Session session_;
    PickerState& pickers_;
    DatasetVar registry_;
    AccountSetContext set_;
    AutoVoucherListModel* model_;
    bool sorting_ = false;
};

} // namespace korvel
