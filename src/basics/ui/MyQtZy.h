#pragma once
// 摘要维护: the library of summary phrases in a grid that edits in place. 增加 inserts an empty
// row to type into, 保存 writes it and 放弃 drops it; 删除 deletes the current row at once;
// 更新拼音码/五笔码 fills the codes that are empty. Changes typed into existing rows are written
// as each cell is left; their codes are not recomputed then.
#include "foundation/AppContext.h"
#include "database/MyDBUtils.h"

#include <QDialog>

class QPushButton;
class QTableView;

namespace korvel {

class PhraseGridModel;

class TfrmQtZy : public QDialog {
    Q_OBJECT
public:
    explicit TfrmQtZy(const Session& session, QWidget* parent = nullptr);
    ~TfrmQtZy() override;

    bool inserting() const;
    Dataset* dataset() const { return ds_.get(); }

    QTableView* grid;
    QPushButton* btnAdd;
    QPushButton* btnDelete;
    QPushButton* btnRefresh;
    QPushButton* btnSave;
    QPushButton* btnCancel;

protected:
    void reject() override;

private:
    void reload(qint64 currentId);
    void setInserting(bool on);
    void commitEditor();
    void add();
    void save();
    void cancelInsert();
    void remove();
    void refreshCodes();

    DatasetVar ds_;
    PhraseGridModel* model_;
    Session session_;
};

} // namespace korvel
