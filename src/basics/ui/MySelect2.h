#pragma once
// The generic quick pick (auxiliary accounts, summary phrases, counterpart units, …). The caller
// fills `request`, clears `picked`, shows the dialog modally and, when `picked` is set, reads
// the chosen row's columns (id, mc, sx, …) from dataset(), positioned on it. The list is read
// again when the request names another database, query or values, or after forgetList(); the
// filter and cursor of the last pick come back for the same database and context (see
// Select2Memory). The dialog hides instead of closing.
#include "basics/ui/PickDialog.h"

namespace korvel {

class TfrmSelect2 : public PickDialog {
    Q_OBJECT
public:
    TfrmSelect2(const Session& session, PickerState& pickers, QWidget* parent = nullptr);

    PickRequest request;

    // The next showing reads the list afresh.
    void forgetList();

Q_SIGNALS:
    // The chart editor ran from 增加: the caller's auxiliary-account lists may be stale.
    void auxiliaryAccountsMayHaveChanged();

protected:
    void showEvent(QShowEvent* event) override;
    int entryColumn() const override;
    int firstColumn() const override;
    void remember(int datasetRow) override;
    void addClicked() override;

private:
    void loadList();
    QString kindOfRow(int datasetRow) const;
    QStringList listKey_;  // database, query and values of the rows in ds_
};

} // namespace korvel
