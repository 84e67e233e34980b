#pragma once
// 科目选择: picks a last-level account of an account set by typing part of its code, pinyin
// code, wubi code or name. The caller sets database and accountSetName, clears `picked`, shows
// the dialog modally and, when `picked` is set, reads dm, mc, lb, fx and sx of dataset(),
// which is positioned on the chosen account. A chart that cannot be read is said so, and the
// dialog closes without a pick. The chart is read again only when
// selectKmMemory().reload is set (or the database changed); otherwise the list, its filter and
// its cursor are as the last pick left them. The dialog hides instead of closing.
#include "basics/ui/PickDialog.h"

namespace korvel {

class TfrmSelectKm2 : public PickDialog {
    Q_OBJECT
public:
    TfrmSelectKm2(const Session& session, PickerState& pickers, QWidget* parent = nullptr);

    QString database;        // the account set's database file
    QString accountSetName;  // for the chart editor of 增加、设置

Q_SIGNALS:
    // The chart editor ran: the caller's own account lists may be stale.
    void chartMayHaveChanged();

protected:
    void showEvent(QShowEvent* event) override;
    int entryColumn() const override { return 1; }
    int firstColumn() const override { return 1; }
    void remember(int datasetRow) override;
    void addClicked() override;

private:
    // Reads the chart again; false, after saying so, when it cannot be read.
    bool loadChart();
};

} // namespace korvel
