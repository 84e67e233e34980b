#pragma once
// 从其他账套导入辅助科目: the auxiliary accounts of another account set that the target lacks,
// all of them or only those with a balance at a month end.
#include "foundation/AppContext.h"
#include "database/MyDBUtils.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace korvel {

class TfrmJcFz2FrmQtZT : public QDialog {
    Q_OBJECT
public:
    TfrmJcFz2FrmQtZT(const Session& session, const AccountSetContext& target, QWidget* parent = nullptr);
    int imported() const { return imported_; }

    QComboBox* cmbSource;
    QLabel* lblPeriod;
    QCheckBox* chkBalance;
    QLineEdit* edtYear;
    QLineEdit* edtMonth;
    QProgressBar* progress;
    QPushButton* btnOk;
    QPushButton* btnCancel;

private:
    void chooseSource(int index);
    void runImport();

    Session session_;
    AccountSetContext target_;
    AccountSetContext source_;
    DatasetVar registry_;
    int imported_ = 0;
};

} // namespace korvel
