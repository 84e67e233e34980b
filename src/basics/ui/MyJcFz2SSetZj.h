#pragma once
// 录入固定资产信息: the depreciation fields and card details of every fixed asset of an account
// set in one grid, saved together. The name columns can stay in place while the others scroll.
// F5 picks the depreciation account or its auxiliary account, F6 shows the asset's figures.
#include "foundation/AppContext.h"
#include "database/MyDBUtils.h"
#include "basics/FixedAssetCards.h"

#include <QDialog>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

namespace korvel {

class FixedAssetGridModel;
class TfrmSelect2;
class TfrmSelectKm2;

class TfrmJcFz2S_set_zj : public QDialog {
    Q_OBJECT
public:
    // accountSetName: preselected when not empty.
    TfrmJcFz2S_set_zj(const Session& session, PickerState& pickers, const QString& accountSetName, QWidget* parent = nullptr);
    ~TfrmJcFz2S_set_zj() override;

    // Whether a save went through while the window was open.
    bool saved() const { return saved_; }
    const std::vector<FixedAssetRow>& rows() const { return rows_; }

    QComboBox* cmbZt;
    QLabel* lblPeriod;
    QCheckBox* chkLock;
    QTableView* frozenGrid;  // 行号 and, while locked, 资产名称
    QTableView* grid;        // the columns that scroll; it has the focus and the keys
    QPushButton* btnSave;
    QPushButton* btnExport;
    QPushButton* btnCancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chooseAccountSet(int index);
    void applyLock();
    bool gridKey(int key);
    void enterPressed();
    void moveTo(int row, int column);
    void pickAccount(int row);
    void pickAux(int row);
    void showInfo(int row);
    void rowChanged(int row);
    void commitEditor();
    void save();
    void exportToExcel();

    Session session_;
    PickerState& pickers_;
    DatasetVar registry_;
    AccountSetContext ctx_;
    std::vector<FixedAssetRow> rows_;
    FixedAssetGridModel* model_;
    TfrmSelectKm2* accountPicker_ = nullptr;
    TfrmSelect2* auxPicker_ = nullptr;
    QString exportFolder_;
    bool saved_ = false;
};

} // namespace korvel
