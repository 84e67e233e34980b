/*
 * Account picker over the chart of the set in `database`. showEvent reads the chart again only
 * when pickers_.selectKm.reload is set, no list is held, or ds_ belongs to another file, and
 * loadChart clears reload after a successful read. A confirmed pick saves only the top and current
 * grid rows. Every read of the chart clears the filter text.
 */
#include "basics/ui/MySelectKm2.h"

#include "foundation/Prompt.h"

#include <QLineEdit>

namespace korvel {

TfrmSelectKm2::TfrmSelectKm2(const Session& session, PickerState& pickers, QWidget* parent)
    : PickDialog(session, pickers, parent, QStringLiteral("增加、设置"), SelectKmHelpText())
{
    setWindowTitle(QStringLiteral("科目选择"));
    resize(720, 480);
}

bool TfrmSelectKm2::loadChart()
{
    DatasetVar rows;
    const bool readable = ReadAccountsToPick(rows, database);
    // With signals blocked, clearing the input does not filter the old rows; setList filters the
    // new rows itself.
    edtInput->blockSignals(true);
    edtInput->clear();
    edtInput->blockSignals(false);
    if (!readable) {
        dropList();
        ShowMessage(session_.prompt, ChartUnreadableMessage(database));
        return false;
    }
    setList(std::move(rows),
            {{QStringLiteral("行号"), 30, QString(), true},
             {QStringLiteral("代码"), 60, QStringLiteral("dm")},
             {QStringLiteral("拼音"), 60, QStringLiteral("py")},
             {QStringLiteral("五笔"), 60, QStringLiteral("wb")},
             {QStringLiteral("名称"), 360, QStringLiteral("mc")},
             {QStringLiteral("属性"), 80, QStringLiteral("sx1")}},
            {QStringLiteral("dm"), QStringLiteral("py"), QStringLiteral("wb"), QStringLiteral("mc")});
    // The reload request is cleared only after a successful read, so a failed read is tried again
    // at the next showing.
    pickers_.selectKm.reload = false;
    return true;
}

void TfrmSelectKm2::showEvent(QShowEvent* event)
{
    SelectKmMemory& m = pickers_.selectKm;
    if ((m.reload || !ds_ || ds_->file() != database) && !loadChart()) {
        // Nothing can be picked: the caller gets no pick rather than an empty chart.
        PickDialog::showEvent(event);
        // The reject is queued so it runs after the dialog has finished showing; picked is not set
        // here, so the caller sees no pick.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    PickDialog::showEvent(event);
    focusInput();
    showRows(m.topRow, m.currentRow);
    // No guided demonstration exists yet that could be running.
    if (TakeFirstUseHint(session_.app.settingsFile(), QStringLiteral("First_select_kj"), false))
        showHelpInRed();
}

// Only the cursor is saved: no filter text and no dataset row, because every reload clears the
// input.
void TfrmSelectKm2::remember(int)
{
    SelectKmMemory& m = pickers_.selectKm;
    m.topRow = topRow();
    m.currentRow = currentRow();
}

void TfrmSelectKm2::addClicked()
{
    if (!OpenChartEditor(pickers_, session_, this, accountSetName))
        return;
    Q_EMIT chartMayHaveChanged();
    if (!loadChart()) {
        reject();
        return;
    }
    // After a reload the cursor goes to the first row; the saved position may point elsewhere in
    // the changed chart.
    showRows(0, 0);
    focusInput();
}

} // namespace korvel
