#pragma once
// 报表设计: the chosen account set's report definition opened in the desktop spreadsheet
// program, its replacement from elsewhere, the function list, and explanations of report
// design shown while the mouse is on their labels.
#include "database/MyDBUtils.h"
#include "foundation/AppContext.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace korvel {

class TfrmFuns_List;

class TfrmJcBb : public QDialog {
    Q_OBJECT
public:
    explicit TfrmJcBb(const Session& session, QWidget* parent = nullptr);
    ~TfrmJcBb() override;

    // The actions, callable by tests as by the widgets.
    void chooseAccountSet(int index);
    void startDesign();
    void importFromElsewhere();
    void showFunctionList();
    // Fills the memo with a topic's text and marks its label; -1 leaves the label plain.
    void showTopic(int topic);
    void leaveTopic(int topic);

    const AccountSetContext& accountSet() const { return set_; }
    TfrmFuns_List* functionList() const { return functions_; }

    QComboBox* cmbZT;
    QPushButton* btnDesign;
    QPushButton* btnImport;
    QPushButton* btnClose;
    QPushButton* btnFuns;
    QPlainTextEdit* memo;
    QList<QLabel*> lblTopics;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Session session_;
    DatasetVar registry_;
    AccountSetContext set_;
    QString eMail_;
    TfrmFuns_List* functions_ = nullptr;
};

} // namespace korvel
