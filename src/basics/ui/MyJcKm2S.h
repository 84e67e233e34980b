#pragma once
// TfrmJcKm2S: the account dialog of the chart editor — "增加会计科目" or "修改会计科目". 保存
// runs SaveAccount (basics/ChartEditing.h) with the questions asked by TfrmJcKm2S_addNextKjdm
// and TfrmJcKm2S_sel1FzID; the dialog closes only after a successful save.
#include "basics/ChartEditing.h"
#include "foundation/AppContext.h"

#include <QDialog>
#include <QHash>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QWidget;

namespace korvel {

class TfrmJcKm2S : public QDialog {
    Q_OBJECT
public:
    TfrmJcKm2S(const Session& session, const AccountSetContext& set, ChartDialogMode mode, const ChartAccount& old,
               QWidget* parent = nullptr);
    bool saved() const { return saved_; }
    QString savedCode() const { return savedCode_; }
    const ChartChangeReport& report() const { return report_; }

    // The dialog's values; sx is kFixedAssetUnsettled for "固定资产" without "折旧"/"原值".
    ChartAccount values() const;
    // The text the "说明：" panel shows for a field.
    static QString explanation(const QString& field);

    QLineEdit* edtDm;
    QLineEdit* edtMc;
    QLineEdit* edtBz;
    QButtonGroup* grpLb;   // ids 0..5
    QButtonGroup* grpFx;   // 0 借方, 1 贷方
    QButtonGroup* grpHb;   // 1 是, 0 否
    QButtonGroup* grpSx;   // ids 0..7, 12 固定资产
    QButtonGroup* grpZj;   // 13 折旧, 14 原值
    QWidget* pnlZj;
    QLabel* lblKjgs;
    QTextEdit* memoHelp;
    QPushButton* btnSave;
    QPushButton* btnCancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void save();
    void fill(const ChartAccount& a);
    void watch(QWidget* w, const QString& field);
    // Puts the keyboard on the group's choice (its first when none), or on 保存 for no group.
    void focusGroup(QButtonGroup* group);

    Session session_;
    AccountSetContext set_;
    ChartDialogMode mode_;
    ChartAccount old_;
    bool saved_ = false;
    QString savedCode_;
    ChartChangeReport report_;
    QHash<QObject*, QString> fieldOf_;
};

} // namespace korvel
