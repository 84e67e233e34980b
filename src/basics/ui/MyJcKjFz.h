#pragma once
// 会计科目与辅助科目设置: the chart of accounts of one account set on the left, its auxiliary
// accounts of one kind on the right, with the dialogs that add, change and delete either, the
// "其他快捷" menu (exports, import from another set, batch entry of fixed assets, dedication).
// Opened from a pick dialog, the account set is preselected and cannot be changed.
#include "basics/ChartEditorGrids.h"
#include "basics/QuickPick.h"
#include "database/MyDBUtils.h"
#include "foundation/AppContext.h"

#include <QDialog>
#include <memory>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace korvel {

class TextGridModel;

class TfrmJcKjFz : public QDialog {
    Q_OBJECT
public:
    TfrmJcKjFz(const Session& session, PickerState& pickers, const QString& lockedAccountSet, QWidget* parent = nullptr);
    ~TfrmJcKjFz() override;

    const AccountSetContext& accountSet() const { return set_; }
    int auxEntry() const { return auxEntry_; }

    QComboBox* cbZt;
    QLabel* lblRule;
    QTableView* gridKm;
    QLineEdit* edKmFilter;
    QPushButton* btnKmFilter;
    QPushButton* btnKmAdd;
    QPushButton* btnKmDelete;
    QPushButton* btnKmModify;
    QLabel* lblUse1;
    QLabel* lblUse2;
    QLabel* lblUsable;
    QButtonGroup* kinds;
    QTableView* gridFz;
    QLabel* lblFzCount;
    QLineEdit* edFzFilter;
    QPushButton* btnFzFilter;
    QPushButton* btnFzAdd;
    QPushButton* btnFzDelete;
    QPushButton* btnFzModify;
    QPushButton* btnShortcuts;
    QLabel* lblNote;

    // The actions, callable by tests as by the buttons.
    void chooseAccountSet(int index);
    void filterChart();
    void filterAux();
    void showAuxKind(int entry);
    void selectAccountRow(int gridRow);
    void openBatchEntry();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool haveAccountSet(const QString& refusal);
    void reloadChart(const QString& currentCode);
    void reloadAux(int entry, const QString& currentName);
    void clearGrids();
    QString currentCode() const;
    qint64 currentAuxId() const;
    void addAccount();
    void modifyAccount();
    void deleteAccount();
    void editAccount(int mode);
    void addAux();
    void modifyAux();
    void deleteAux();
    void auxDialogRan(bool saved, int entry, const QString& name);
    void showShortcuts();
    void exportChart();
    void exportAux();
    void importFromOtherSet();
    void dedicate();

    Session session_;
    PickerState& pickers_;
    DatasetVar registry_;
    AccountSetContext set_;
    DatasetVar chart_;
    DatasetVar aux_;
    std::unique_ptr<ChartGridTexts> chartTexts_;
    std::unique_ptr<AuxGridTexts> auxTexts_;
    TextGridModel* chartModel_;
    TextGridModel* auxModel_;
    int auxEntry_ = -1;
    QString exportFolder_;
};

} // namespace korvel
