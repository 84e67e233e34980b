#pragma once
// 账套初始数据录入: the opening rows of an account set's start year, entered one account and
// auxiliary account at a time — amounts in the first column, quantities or foreign amounts in
// the second, for a start after January also the accumulations and the start month's balance —
// with the explanation of what keeps an entry from being saved and the full check of all rows.
#include "basics/OpeningEntry.h"
#include "database/MyDBUtils.h"
#include "foundation/AppContext.h"

#include <QDialog>
#include <array>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStringListModel;
class QTextEdit;

namespace korvel {

class TfrmJcYe2 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmJcYe2(const Session& session, QWidget* parent = nullptr);
    ~TfrmJcYe2() override;

    // The actions, callable by tests as by the widgets.
    void chooseAccountSet(int index);
    void chooseAccount(int row);
    void chooseAux(int row);
    void save();
    void fullCheck();
    QString explanation() const;

    QComboBox* cmbZT;
    QLabel* lblPeriod;
    QLabel* lblMonthStart;
    QLabel* lblLoading;
    QListView* lstAccounts;
    QListView* lstAux;
    QLabel* lblAccount;
    QLabel* lblAux;
    QLabel* lblSecondHead;
    std::array<QLabel*, 4> rowLabels{};
    std::array<QLineEdit*, 8> fields{};  // ncJE, jfjeLJ, dfjeLJ, JE, then the same four of the second column
    QPushButton* btnSave;
    QTextEdit* memo;
    QPushButton* btnImport;
    QPushButton* btnExport;
    QPushButton* btnList;
    QPushButton* btnBalanceSheet;
    QPushButton* btnCheck;
    QPushButton* btnFormat;
    QPushButton* btnHelp;
    QPushButton* btnExit;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    OpeningFigures figures() const;
    void loadEntry();
    void showExplanation(const QStringList& lines, bool failed);
    void validateOnSelection();
    QWidget* nextField(QWidget* from) const;
    bool haveAccountSet();
    void openList();

    Session session_;
    DatasetVar registry_;
    AccountSetContext set_;
    std::unique_ptr<OpeningBook> book_;
    QStringListModel* accountModel_;
    QStringListModel* auxModel_;
    std::vector<OpeningAux> auxList_;
    int account_ = -1;  // index into book_->accounts()
    int aux_ = -1;      // index into auxList_
};

} // namespace korvel
