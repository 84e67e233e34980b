// The ledger windows on a small book: choosing, ranges, totals only, drill-down, the voucher
// display, export, the detail ledger's frozen columns and its help.
#include "LedgerBook.h"
#include "excel/XlsxReader.h"
#include "excel/ui/MyToXls.h"
#include "frame/ui/MyHelp.h"
#include "ledgers/ui/LedgerGridModel.h"
#include "ledgers/ui/MyDspMxAndFz.h"
#include "ledgers/ui/MyDspPz.h"
#include "ledgers/ui/MyScMxAndFz.h"
#include "ledgers/ui/MyScRjz2.h"
#include "ledgers/ui/MyScZz2.h"
#include "support/TestSession.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace korvel;
using namespace korvel::test;

namespace {

// Returns the first item whose UserRole value equals data, or nullptr so the caller's ASSERT stops
// the test.
QListWidgetItem* itemWithData(QListWidget* list, const QVariant& data)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::UserRole) == data)
            return list->item(i);
    return nullptr;
}

// Finds a column by its header caption, so the tests do not depend on column positions. "<no
// column>" makes a missing caption fail the comparison.
QString cell(const LedgerGridModel* m, int row, const QString& caption)
{
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == caption)
            return m->index(row, c).data().toString();
    return QStringLiteral("<no column>");
}

// Runs f on the modal window that opens while open() runs, then closes it.
template <class W, class F>
bool onModal(const std::function<void()>& open, F f)
{
    bool seen = false;
    // The zero timer is queued before open() starts the window's modal loop, so it fires inside
    // that loop. It acts only on an active modal of type W, and reject() lets open() return.
    QTimer::singleShot(0, [&] {
        if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget())) {
            seen = true;
            f(*w);
            w->reject();
        }
    });
    open();
    // seen stays false if no modal of type W appeared.
    return seen;
}

} // namespace

TEST(LedgerWindows, GeneralLedgerShowsTheRangeItsTotalsAndOpensVouchersAndExports)
{
    PromptGuard p;
    LedgerBook b;
    TfrmScZz2 w(session());
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("总分类账"));
    w.cmbZt->setCurrentIndex(0);
    w.chooseAccountSet(0);
    EXPECT_EQ(w.edtYear->value(), 2024);
    // The three level-one accounts that have lines are 1001, 1002 and 2202.
    EXPECT_EQ(w.lstKm->count(), 3);
    EXPECT_EQ(w.lstKm->item(1)->text(), QStringLiteral("1002      银行存款"));
    QTest::mouseClick(w.rbEver, Qt::LeftButton);
    EXPECT_EQ(w.lstKm->count(), 3);
    w.edtM1->setValue(3);
    w.edtM2->setValue(5);
    QListWidgetItem* bank = itemWithData(w.lstKm, QStringLiteral("1002"));
    ASSERT_TRUE(bank);
    w.showAccount(bank);
    EXPECT_EQ(w.lblDirection->text(), QStringLiteral("余额方向：借方"));
    const LedgerGridModel* m = w.model();
    ASSERT_GT(m->rowCount(), 3);
    EXPECT_EQ(cell(m, 0, QStringLiteral("摘要")), QStringLiteral("上月结转"));
    // The opening for March is 5000 − 200 + 1000, and the carried debit is February's 1000.
    EXPECT_EQ(cell(m, 0, QStringLiteral("余额")), QStringLiteral("5,800.00"));
    EXPECT_EQ(cell(m, 0, QStringLiteral("借方")), QStringLiteral("1,000.00"));

    // A changed period drops the ledger; totals only never refills from it.
    w.edtM2->setValue(4);
    // Changing the period empties the model at once, and setting totals only does not reload it. A
    // new showAccount is needed.
    EXPECT_EQ(m->rowCount(), 0);
    w.chkTotalsOnly->setChecked(true);
    EXPECT_EQ(m->rowCount(), 0);
    w.showAccount(bank);
    for (int r = 0; r < m->rowCount(); ++r)
        EXPECT_NE(m->view().row(r).flag, kFlagVoucher);
    w.chkTotalsOnly->setChecked(false);

    // The voucher of March's first bank line, whose bank lines add up to the ledger line.
    int row = 1;
    ASSERT_EQ(m->view().row(row).flag, kFlagVoucher);
    const bool opened = onModal<TfrmDspPz>([&] { w.openVoucherAt(row); }, [&](TfrmDspPz& v) {
        EXPECT_EQ(v.lblSet->text(), QStringLiteral("账套名称：测试账套"));
        EXPECT_EQ(v.lblPzh->text(), QStringLiteral("凭证号：1"));
        EXPECT_EQ(v.grid->rowCount(), 2);
        EXPECT_EQ(v.grid->item(1, 2)->text(), QStringLiteral("建行"));
        // The credit on the voucher's bank line must match the ledger row's credit cell text.
        EXPECT_EQ(v.grid->item(1, 5)->text(), cell(m, row, QStringLiteral("贷方")));
        EXPECT_EQ(v.lblDebit->text(), QStringLiteral("1,500.00"));
        v.grid->setCurrentCell(1, 1);
        EXPECT_TRUE(v.lblFacts->text().startsWith(QStringLiteral("当前行附加信息：  会计代码：100202")));
    });
    EXPECT_TRUE(opened);

    QTemporaryDir folder;
    // The folder dialog is replaced so the export writes into the temporary folder. The previous
    // dialog is restored afterwards.
    const excel::FolderDialog previous =
        excel::InstallFolderDialog([&folder](const QString&, const QString&) { return folder.path(); });
    w.exportGrid();
    excel::InstallFolderDialog(previous);
    QString error;
    const auto book = excel::ReadXlsx(folder.filePath(QStringLiteral("测试账套_总分类账_1002银行存款.xlsx")), &error);
    ASSERT_TRUE(book) << error.toStdString();
    const excel::XlsxSheet& s = book->sheets[0];
    // The sheet repeats the grid from sheet row 3 (headings) with the data from row 4, one row per
    // model row. Amounts are written as plain numbers, such as 5800.
    EXPECT_EQ(s.text(3, 8), QStringLiteral("摘要"));
    EXPECT_EQ(s.text(4, 8), QStringLiteral("上月结转"));
    EXPECT_EQ(s.text(4, 11), QStringLiteral("5800"));
    EXPECT_EQ(s.lastRow, 3 + m->rowCount());
    QTest::mouseClick(w.btnPrint, Qt::LeftButton);
    // Printing only shows the not-yet-available prompt.
    EXPECT_EQ(p->messages.last(), kPrintNotYet);
}

TEST(LedgerWindows, DetailLedgerOpensOnAnAuxiliaryAccountAndMonth)
{
    PromptGuard p;
    LedgerBook b;
    TfrmScMxAndFz w(session());
    w.show();
    // Opens on supplier A for March: the auxiliary panel shows, and the current row is March's
    // first row, with a February row just above it.
    ASSERT_TRUE(w.openOn(QStringLiteral("测试账套"), QStringLiteral("2202"), b.supplierA, 2024, 3));
    EXPECT_TRUE(w.pnlFz->isVisible());
    EXPECT_EQ(w.lblCurrent->text(), QStringLiteral("2202    应付账款--甲供应商"));
    const LedgerGridModel* m = w.model();
    const int current = w.grid->currentIndex().row();
    ASSERT_GE(current, 0);
    EXPECT_EQ(m->view().row(current).month, 3);
    EXPECT_EQ(m->view().row(current - 1).month, 2);
    // Used auxiliary accounts: only those that exist.
    QTest::mouseClick(w.rbFzEver, Qt::LeftButton);
    // Only A and B are listed. The opening row for the deleted id 999 is not.
    EXPECT_EQ(w.lstFz->count(), 2);
    EXPECT_EQ(w.lblFzCount->text(), QStringLiteral("共 2 个满足条件的辅助科目"));
    // The account's own ledger: a credit account with a debit balance in March is negative.
    // Enter on an account shows its ledger as a click does.
    w.lstKm->setCurrentItem(itemWithData(w.lstKm, QStringLiteral("2202")));
    // Pressing Return on the selected account loads its ledger, just as a click does.
    QTest::keyClick(w.lstKm, Qt::Key_Return);
    EXPECT_EQ(w.lblDirection->text(), QStringLiteral("余额方向：贷方"));
    w.chkTotalsOnly->setChecked(true);
    bool march = false;
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->view().row(r).flag == kFlagMonthTotal && m->view().row(r).month == 3) {
            // This is 2202 as a whole, so B's 50 credit in March is included, unlike supplier A's
            // −200 alone.
            EXPECT_EQ(cell(m, r, QStringLiteral("余额")), QStringLiteral("-150.00"));  // 300 + 1000 - 1500 + 50 (B)
            march = true;
        }
    EXPECT_TRUE(march);
    EXPECT_TRUE(p->messages.isEmpty());
}

TEST(LedgerWindows, DetailLedgerLockKeepsTheColumnsUpToTheSummaryInPlace)
{
    PromptGuard p;
    LedgerBook b;
    TfrmScMxAndFz w(session());
    w.show();
    ASSERT_TRUE(w.openOn(QStringLiteral("测试账套"), QStringLiteral("2202"), std::nullopt, 2024, 3));
    const auto frozenCaptions = [&w] {
        QStringList shown;
        // The locked columns are shown by a child view named "frozenColumns". Its visible columns
        // are the frozen ones.
        auto* frozen = w.grid->findChild<QTableView*>(QStringLiteral("frozenColumns"));
        for (int c = 0; frozen && c < w.model()->columnCount(); ++c)
            if (!frozen->isColumnHidden(c))
                shown << w.model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        return shown;
    };
    struct Case {
        bool lock;
        QStringList frozen;
        int dayWidth;  // 0: hidden
        int fjsWidth;
    };
    // Locking freezes the columns up to the summary and hides the day (column 3) and attachment
    // (column 5) columns. Unlocking freezes only the row number and gives those columns widths 30
    // and 40.
    const Case cases[] = {
        {true, {QStringLiteral("行号"), QStringLiteral("年"), QStringLiteral("月"), QStringLiteral("凭证号"), QStringLiteral("摘要")}, 0, 0},
        {false, {QStringLiteral("行号")}, 30, 40},
    };
    for (const Case& c : cases) {
        w.chkLock->setChecked(c.lock);
        EXPECT_EQ(frozenCaptions(), c.frozen) << c.lock;
        EXPECT_EQ(w.grid->isColumnHidden(3) ? 0 : w.grid->columnWidth(3), c.dayWidth) << c.lock;
        EXPECT_EQ(w.grid->isColumnHidden(5) ? 0 : w.grid->columnWidth(5), c.fjsWidth) << c.lock;
    }
    EXPECT_TRUE(p->messages.isEmpty());
}

TEST(LedgerWindows, DetailLedgerHelpShowsItsTopic)
{
    PromptGuard p;
    LedgerBook b;
    TfrmScMxAndFz w(session());
    w.show();
    QString shown;
    // The help button opens a help window, whose text is captured before onModal closes it.
    EXPECT_TRUE(onModal<TfrmHelp>([&] { QTest::mouseClick(w.btnHelp, Qt::LeftButton); },
                                  [&](TfrmHelp& h) { shown = h.memo->toPlainText(); }));
    EXPECT_TRUE(shown.contains(QStringLiteral("●【打印辅助科目明细账】的操作："))) << shown.toStdString();
}

TEST(LedgerWindows, JournalListsJournalAccountsByTheirCashAccounts)
{
    PromptGuard p;
    {
        LedgerBook b;
        TfrmScRjz2 w(session());
        w.chooseAccountSet(0);
        EXPECT_EQ(p->messages, QStringList{kNoJournalAccounts});
    }
    p->messages.clear();
    LedgerBook b;
    // A journal account 1012 with one February line of 66 on the cash account box. Its last field,
    // supplier A, is the counterparty shown below.
    b.book.account({QStringLiteral("1012"), QStringLiteral("其他货币资金"), 1, 0, 2});
    const qint64 box = b.book.aux(1, QStringLiteral("工行户"));
    b.book.line({2024, 2, 3, 7, QStringLiteral("1012"), 66, 0, box, 0, 0, 0, 0, QStringLiteral("收款"), b.supplierA});
    TfrmScRjz2 w(session());
    w.show();
    w.chooseAccountSet(0);
    ASSERT_EQ(w.lstKm->count(), 1);
    w.chooseAccount(w.lstKm->item(0));
    QListWidgetItem* h = itemWithData(w.lstHt, box);
    ASSERT_TRUE(h);
    w.showCashAccount(h);
    const LedgerGridModel* m = w.model();
    // Row 1 is the voucher line, and column 7 must stay visible.
    ASSERT_EQ(m->rowCount(), 4);
    EXPECT_EQ(cell(m, 1, QStringLiteral("对方单位")), QStringLiteral("甲供应商"));
    EXPECT_EQ(cell(m, 1, QStringLiteral("余额")), QStringLiteral("66.00"));
    EXPECT_FALSE(w.grid->isColumnHidden(7));
    EXPECT_TRUE(p->messages.isEmpty());
}

TEST(LedgerWindows, DrillDownShowsTheRolledUpLedgerAndStopsBeforeAMonthWithoutRows)
{
    PromptGuard p;
    LedgerBook b;
    AccountSetContext set;
    set.mc = QStringLiteral("测试账套");
    set.dbname = b.file();
    // Drill-down into 1002 from July, a month with no rows. The current row settles on June's
    // cumulative line, the last row there is.
    TfrmDspMxAndFz w(session(), set, {2024, 7, QStringLiteral("1002"), QStringLiteral("银行存款"), std::nullopt, QString()});
    w.show();
    EXPECT_EQ(w.lblAccount->text(), QStringLiteral("科目：银行存款"));
    EXPECT_FALSE(w.chkExtras->isVisible());
    const LedgerGridModel* m = w.model();
    ASSERT_GT(m->rowCount(), 0);
    EXPECT_EQ(w.grid->currentIndex().row(), m->rowCount() - 1);  // June's 累计
    EXPECT_EQ(m->view().row(m->rowCount() - 1).month, 6);
    EXPECT_TRUE(p->messages.isEmpty());
}

TEST(LedgerWindows, DetailLedgerOpensOnAParentAccountWithItsRolledUpLedger)
{
    PromptGuard p;
    LedgerBook b;
    TfrmScMxAndFz w(session());
    ASSERT_TRUE(w.openOn(QStringLiteral("测试账套"), QStringLiteral("1002"), std::nullopt, 2024, 4));
    const LedgerGridModel* m = w.model();
    ASSERT_GT(m->rowCount(), 0);
    EXPECT_EQ(m->view().row(w.grid->currentIndex().row()).month, 4);
    EXPECT_EQ(w.lblCurrent->text(), QStringLiteral("1002    银行存款"));
    // An unknown code makes openOn return false.
    EXPECT_FALSE(w.openOn(QStringLiteral("测试账套"), QStringLiteral("9999"), std::nullopt, 2024, 4));
}
