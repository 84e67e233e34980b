// The auxiliary-account dialogs driven by keys and clicks.
#include "basics/ui/MyJcFz2FrmQtZT.h"
#include "basics/ui/MyJcFz2S.h"
#include "basics/ui/MyJcKjFzFilt.h"
#include "support/Book.h"
#include "support/ScriptedPrompt.h"
#include "support/TestSession.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::Book;
using korvel::test::PromptGuard;
using korvel::test::session;

namespace {

// Builds the account-set context the dialogs take, pointing at the test book's file.
AccountSetContext contextOf(Book& book)
{
    AccountSetContext ctx;
    ctx.id = 1;  // the only account set of the book's registry
    ctx.mc = QStringLiteral("测试账套");
    ctx.dbname = book.file();
    return ctx;
}

} // namespace

TEST(AuxDialogs, AddingShowsTheKindsFieldsAndContinues)
{
    Book book;
    PromptGuard p;
    // Entry 4 with id 0 opens the dialog for adding; the modifying test below passes entry -1 and
    // a row id.
    TfrmJcFz2S dlg(session(), contextOf(book), 4, 0);
    dlg.show();
    // The window is made active so that setFocus and QApplication::focusWidget act on it.
    QApplication::setActiveWindow(&dlg);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("增加辅助科目"));
    EXPECT_TRUE(dlg.field(AuxField::Address)->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.field(AuxField::Unit)->isVisibleTo(&dlg));

    // Enter walks from the name to the next field shown.
    dlg.edtName->setFocus();
    dlg.edtName->setText(QStringLiteral("上海公司"));
    QTest::keyClick(dlg.edtName, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), dlg.field(AuxField::Address));
    dlg.field(AuxField::Address)->setText(QStringLiteral("南京路1号"));
    dlg.btnSave->click();
    EXPECT_EQ(p->messages, QStringList{QStringLiteral("保存成功！")});
    // After a save the dialog leaves editing, enabling More and disabling Save, and it remembers
    // the entry and name it saved.
    EXPECT_FALSE(dlg.editing());
    EXPECT_TRUE(dlg.btnMore->isEnabled());
    EXPECT_FALSE(dlg.btnSave->isEnabled());
    EXPECT_TRUE(dlg.savedAny());
    EXPECT_EQ(dlg.savedKindEntry(), 4);
    EXPECT_EQ(dlg.savedName(), QStringLiteral("上海公司"));

    // More starts a new entry: the name is cleared, but the other fields keep their last values.
    dlg.btnMore->click();
    EXPECT_TRUE(dlg.editing());
    EXPECT_TRUE(dlg.edtName->text().isEmpty());
    EXPECT_EQ(dlg.field(AuxField::Address)->text(), QStringLiteral("南京路1号"));

    // Another kind starts from empty fields with its own set of them.
    dlg.rbKind[1]->click();
    EXPECT_TRUE(dlg.field(AuxField::Address)->text().isEmpty());
    EXPECT_TRUE(dlg.field(AuxField::Unit)->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.rbForeignYes->isVisibleTo(&dlg));
}

TEST(AuxDialogs, ModifyingStartsFromTheStoredRow)
{
    Book book;
    // A holder marked foreign without the currency's name: the grid shows "(缺外币名称)".
    const qint64 id = book.aux(1, QStringLiteral("工行美元户"), 1);
    PromptGuard p;
    // Entry -1 with a row id loads the stored row, and the kind choice is then hidden.
    TfrmJcFz2S dlg(session(), contextOf(book), -1, id);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("修改辅助科目"));
    EXPECT_FALSE(dlg.grpKind->isVisibleTo(&dlg));
    EXPECT_EQ(dlg.edtName->text(), QStringLiteral("工行美元户"));
    EXPECT_TRUE(dlg.rbForeignYes->isChecked());
    EXPECT_TRUE(dlg.edtCurrency->text().isEmpty());
    // The save is refused while the currency name is empty, and the dialog stays open for the
    // second try.
    dlg.btnSave->click();
    EXPECT_EQ(p->messages, QStringList{QStringLiteral("选择了外币，就必须输入外币名称！")});
    dlg.edtCurrency->setText(QStringLiteral("美元"));
    dlg.btnSave->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(book.db().scalar(QStringLiteral("select wbMC from fzkmGL where id = ?1"), {id}).toString(), QStringLiteral("美元"));
}

// All followed by Invert unticks every row, so only 张三 is ticked when saving. The import dialog
// refuses OK until an account set is chosen.
TEST(AuxDialogs, DedicationTicksAndImportRefusals)
{
    Book book;
    book.account({QStringLiteral("1122"), QStringLiteral("应收账款"), 0, 0, 7});
    const qint64 a = book.aux(7, QStringLiteral("张三"));
    book.aux(7, QStringLiteral("李四"));
    PromptGuard p;
    TfrmJcKjFzFilt filt(session(), contextOf(book));
    ASSERT_EQ(filt.cmbAccount->count(), 1);
    filt.cmbAccount->setCurrentIndex(0);
    ASSERT_EQ(filt.model->rowCount(), 2);
    filt.btnAll->click();
    filt.btnInvert->click();
    // The model's row order is not assumed; the row of 张三 is looked up.
    const int zhang = filt.model->entries()[0].mc == QStringLiteral("张三") ? 0 : 1;
    filt.model->setData(filt.model->index(zhang), Qt::Checked, Qt::CheckStateRole);
    filt.btnSave->click();
    EXPECT_TRUE(filt.saved());
    // Only 张三's row carries flMC 1122, and the next id, 李四, has none.
    EXPECT_EQ(book.db().scalar(QStringLiteral("select group_concat(id || ':' || coalesce(flMC, ''), ' ') from fzkmGL")).toString(),
              QStringLiteral("%1:1122 %2:").arg(a).arg(a + 1));

    TfrmJcFz2FrmQtZT import(session(), contextOf(book));
    // The balance box starts out ticked.
    EXPECT_TRUE(import.chkBalance->isChecked());
    import.btnOk->click();
    EXPECT_EQ(p->messages, QStringList{QStringLiteral("请先选择一个有效的账套！")});
}
