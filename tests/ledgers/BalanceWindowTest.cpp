// The balance list window on the small book: loading by a click on the account set, the totals
// label, a changed month dropping the result, the filter dialog, the drill-down hook with the
// auxiliary account's id, and the export through the format dialog. The account summary window
// with its counts.
#include "ledgers/ui/MyScJd2.h"
#include "ledgers/ui/MyScJdy2.h"
#include "ledgers/ui/MyScJdy2Filter.h"
#include "ledgers/ui/MyScJdy2Set.h"

#include "BalanceBook.h"
#include "excel/XlsxReader.h"
#include "excel/ui/MyToXls.h"
#include "support/TestSession.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace korvel;
using namespace korvel::test;

TEST(BalanceWindow, LoadsOnAClickTotalsFiltersDrillsDownAndExports)
{
    BalanceBook book;
    PromptGuard p;
    std::optional<LedgerDrillDown> opened;
    TfrmScJdy2 w(session(), [&opened](const AccountSetContext&, const LedgerDrillDown& d, QWidget*) { opened = d; });
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(w.parts.grpZt->title(), QStringLiteral("选择账套( 共 1 个)"));
    w.edtYear->setValue(2024);
    w.edtMonth->setValue(3);
    w.parts.categories->button(int(BalanceCategory::Detail))->click();
    EXPECT_FALSE(w.parts.chkQuantities->isVisible());
    w.chooseAccountSet(0);
    QAbstractItemModel* m = w.parts.grid->model();
    ASSERT_EQ(m->rowCount(), 6);
    EXPECT_FALSE(w.parts.lblNoData->isVisible());
    EXPECT_TRUE(w.parts.grid->isColumnHidden(BlAux));
    EXPECT_EQ(m->index(4, BlCode).data().toString(), QStringLiteral("2202"));
    EXPECT_EQ(m->index(4, BlClosing).data().toString().trimmed(), QStringLiteral("-500.00"));
    w.clickCell(BlClosing);
    EXPECT_EQ(w.parts.lblTotals->text(), QStringLiteral("本列借方合计=5540.56\n本列贷方合计=-229.44"));

    // Another month drops the result until the set is clicked again.
    w.edtMonth->setValue(2);
    EXPECT_EQ(m->rowCount(), 0);
    EXPECT_TRUE(w.parts.lblNoData->isVisible());
    EXPECT_TRUE(w.parts.lblTotals->text().isEmpty());
    w.edtMonth->setValue(3);
    // Enter on the set loads it as a click does.
    w.parts.lstZt->setCurrentRow(0);
    QTest::keyClick(w.parts.lstZt, Qt::Key_Return);

    // The filter: the ticked accounts' rows only, the items keeping their codes.
    QTimer::singleShot(0, &w, [] {
        auto* f = qobject_cast<TfrmScJdy2Filter*>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(f->lstAccounts->count(), 6);
        f->lstAccounts->item(4)->setCheckState(Qt::Checked);
        f->lstAccounts->item(5)->setCheckState(Qt::Checked);
        f->btnOk->click();
    });
    w.filterAccounts();
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->index(1, BlCode).data().toString(), QStringLiteral("6001"));
    w.clickCell(BlCreditYear);
    EXPECT_EQ(w.parts.lblTotals->text(), QStringLiteral("本列合计=270.56"));
    w.filterAccounts();
    EXPECT_EQ(p->messages.value(0), QStringLiteral("没有数据或数据太少！"));

    // The auxiliary category: a double click on the auxiliary column opens that one by its id.
    w.parts.categories->button(int(BalanceCategory::Aux))->click();
    w.chooseAccountSet(0);
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_FALSE(w.parts.grid->isColumnHidden(BlQtyClosing));
    int second = -1;
    for (int r = 0; r < 3; ++r)
        if (BalanceShownRow(w.list(), r).auxId == book.unitA2)
            second = r;
    ASSERT_GE(second, 0);
    // 锁定科目列 keeps the row number, code, name and auxiliary name in place; else the row number.
    const auto frozenColumns = [&w] {
        auto* frozen = w.parts.grid->findChild<QTableView*>(QStringLiteral("frozenColumns"));
        int shown = 0;
        for (int c = 0; frozen && c < kBalanceColumns; ++c)
            shown += frozen->isColumnHidden(c) ? 0 : 1;
        return shown;
    };
    EXPECT_EQ(frozenColumns(), 1);
    w.chkLock->setChecked(true);
    EXPECT_EQ(frozenColumns(), 4);
    // Enter on the current cell drills down as a double-click does.
    w.parts.grid->setCurrentIndex(w.parts.grid->model()->index(second, BlAux));
    QTest::keyClick(w.parts.grid, Qt::Key_Return);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->code, QStringLiteral("1122"));
    EXPECT_EQ(opened->auxId, book.unitA2);
    EXPECT_EQ(opened->month, 3);

    // Export: the format dialog offers all nine formats with the ninth chosen, then the folder.
    p->messages.clear();
    QTemporaryDir folder;
    const excel::FolderDialog previous = excel::InstallFolderDialog([&folder](const QString&, const QString&) { return folder.path(); });
    QTimer::singleShot(0, &w, [] {
        auto* d = qobject_cast<TfrmScJdy2Set*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->cmbFormat->count(), 9);
        EXPECT_EQ(d->cmbFormat->currentText(), QStringLiteral("格式九"));
        d->btnOk->click();
    });
    w.previewOrExport(true);
    excel::InstallFolderDialog(previous);
    EXPECT_EQ(p->messages, QStringList{QStringLiteral("导出完毕！")});
    const auto read = excel::ReadXlsx(folder.filePath(QStringLiteral("测试账套_借贷余一览表.xlsx")));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->sheets[0].text(1, 12), QStringLiteral("借贷余一览表"));
}

TEST(BalanceWindow, SummaryShowsTheCountsRefusesAnExportOfTooLittleAndSaysAFailure)
{
    BalanceBook book;
    PromptGuard p;
    TfrmScJd2 w(session(), {});
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.edtYear->setValue(2024);
    w.edtMonth1->setValue(2);
    w.edtMonth2->setValue(3);
    w.parts.categories->button(int(BalanceCategory::Detail))->click();
    w.chooseAccountSet(0);
    EXPECT_EQ(w.parts.grid->model()->rowCount(), 6);
    EXPECT_EQ(w.parts.lblHeading->text(), QStringLiteral("测试账套(启用年月：2024.1；凭证数：3；附件数：4)"));
    w.clickCell(SmCredit);
    EXPECT_EQ(w.parts.lblTotals->text(), QStringLiteral("本列合计=1870.56"));
    w.doubleClickCell(0, SmCode);
    EXPECT_EQ(p->messages, QStringList{QStringLiteral("该功能尚在开发中，暂不能使用。")});

    p->messages.clear();
    w.edtYear->setValue(2030);
    w.chooseAccountSet(0);
    EXPECT_TRUE(w.parts.lblNoData->isVisible());
    EXPECT_TRUE(p->messages.isEmpty());
    w.previewOrExport(true);
    EXPECT_EQ(p->messages, QStringList{QStringLiteral("没有内容、或者内容太少，都不予预览或导出。")});

    // A damaged file is said so; the no-data notice is not shown for it.
    book.b.root().damage(QStringLiteral("cw1.mdb"));
    p->messages.clear();
    w.chooseAccountSet(0);
    EXPECT_FALSE(w.parts.lblNoData->isVisible());
    EXPECT_EQ(p->messages, QStringList{QStringLiteral("数据库 cw1.mdb 已损坏(damaged)！")});
}
