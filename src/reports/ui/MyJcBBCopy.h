#pragma once
// 导入报表设计[定义]表: replaces the account set's report definition by the one of a chart
// system or of another active account set.
#include "database/MyDBUtils.h"
#include "foundation/AppContext.h"
#include "reports/ReportImport.h"

#include <QDialog>
#include <vector>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace korvel {

class TfrmJcBBCopy : public QDialog {
    Q_OBJECT
public:
    // previousSystem: the line "【原来所用制度：…】" of the target.
    TfrmJcBBCopy(const Session& session, const AccountSetContext& target, const QString& previousSystem,
                 QWidget* parent = nullptr);
    ~TfrmJcBBCopy() override;

    // The actions, callable by tests as by the widgets.
    void chooseKind(ReportSourceKind kind);
    void importNow();
    // Whether a definition was imported while the form was open.
    bool imported() const { return imported_; }

    QRadioButton* rdoSystem;
    QRadioButton* rdoAccountSet;
    QComboBox* cmbSystem;
    QComboBox* cmbZT;
    QLabel* lblTarget;
    QLabel* lblPrevious;
    QPlainTextEdit* memo;
    QPushButton* btnOK;
    QPushButton* btnClose;

private:
    ReportImportSource chosenSource();

    Session session_;
    AccountSetContext target_;
    std::vector<ChartSystem> systems_;
    DatasetVar registry_;
    bool imported_ = false;
};

} // namespace korvel
