/*
 * Tests operator login, the operator records in urGL of cwSys.mdb, rights checks and their
 * dialogs. Each test first creates a TempDataRoot, whose data begins with operator 1, 管理员, with no
 * password. It also creates a PromptGuard, which records every message text and supplies scripted
 * yes/no and text answers. Many assertions compare the whole message list, so both the count and
 * the order of prompts matter. The helper stored reads one column of an operator row. This lets
 * tests see what was written, such as hashes, the admin flag and the rights string.
 */
#include "foundation/AppContext.h"
#include "frame/ui/MyLogin.h"
#include "frame/ui/MyLoginAdm.h"
#include "frame/ui/MyLoginPwd.h"
#include "frame/ui/MyUserQX.h"
#include "frame/Operators.h"
#include "frame/Rights.h"
#include "database/MyDBUtils.h"
#include "support/TestSession.h"
#include "support/Book.h"
#include "support/ScriptedPrompt.h"
#include "support/TypeText.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::session;
using korvel::test::testContext;
using korvel::test::PromptGuard;
using korvel::test::TempDataRoot;
using korvel::test::typeText;

namespace {

QString stored(const QString& column, const QString& code)
{
    DatasetVar ds;
    OpenQuery(ds, QStringLiteral("cwSys.mdb"), QStringLiteral("select * from urGL where bh = ?1"), {code});
    return ds && !ds->isEmpty() ? ds->text(column) : QStringLiteral("<none>");
}

} // namespace

TEST(Login, FreshInstallationLogsInWithTheDefaultOperator)
{
    TempDataRoot root;
    PromptGuard p;
    TfrmLogin dlg(session());
    // A fresh data root prefills the dialog with the default operator's code and name.
    EXPECT_EQ(dlg.edtCode->text(), QStringLiteral("1"));
    EXPECT_EQ(dlg.edtName->text(), QStringLiteral("管理员"));
    EXPECT_EQ(dlg.lblMessage->text(), QStringLiteral("系统中默认操作员代号为 1，密码为空；您也可点击[操作员管理]增加新操作员。"));
    EXPECT_EQ(dlg.edtPassword->echoMode(), QLineEdit::Password);
    // Logging in with an empty password is accepted and fills the shared context with the
    // operator's name and admin flag.
    dlg.btnLogin->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(testContext().userName, QStringLiteral("管理员"));
    EXPECT_TRUE(testContext().userIsAdmin);
    EXPECT_TRUE(p->messages.isEmpty());
}

TEST(Login, ChecksInOrderAndPasswordsAreHashed)
{
    TempDataRoot root;
    PromptGuard p;
    ASSERT_TRUE(ChangePassword(session(), QStringLiteral("1"), QStringLiteral(" Secret ")));
    const QString hash = stored(QStringLiteral("mm"), QStringLiteral("1"));
    EXPECT_FALSE(hash.contains(QStringLiteral("secret"), Qt::CaseInsensitive));
    // The stored value is an Argon2 encoded hash, recognisable by its prefix, and holds the
    // password in no letter case.
    EXPECT_TRUE(hash.startsWith(QStringLiteral("$argon2")));

    // These four refusals add one message each, in this order: empty code, unknown code, wrong
    // password, and an empty password against a stored one.
    EXPECT_FALSE(CheckLogin(session(), QString(), QString()));
    EXPECT_FALSE(CheckLogin(session(), QStringLiteral("9"), QStringLiteral("secret")));
    EXPECT_FALSE(CheckLogin(session(), QStringLiteral("1"), QStringLiteral("wrong")));
    EXPECT_FALSE(CheckLogin(session(), QStringLiteral("1"), QString()));
    EXPECT_EQ(p->messages, (QStringList{QStringLiteral("请输入操作员代号。"), QStringLiteral("没有该操作员！"),
                                        QStringLiteral("密码错误！"), QStringLiteral("密码错误！")}));
    // Upper-case input matches the lower-case stored forms.
    ASSERT_TRUE(SaveOperator(session(), QString(), QStringLiteral("AB"), QStringLiteral("张三"), QString(), QString(), false));
    // Surrounding spaces in the code are dropped and case is ignored, so the saved "AB" matches "
    // ab ".
    EXPECT_TRUE(CheckLogin(session(), QStringLiteral(" ab "), QString()));
    // The password saved as " Secret " is accepted as "SECRET", so surrounding spaces and case do
    // not count for passwords either.
    EXPECT_TRUE(CheckLogin(session(), QStringLiteral("1"), QStringLiteral("SECRET")));

    ExecuteSql(QStringLiteral("cwSys.mdb"), QStringLiteral("delete from urGL"));
    p->messages.clear();
    // An empty table gets its own message instead of the unknown-operator one.
    EXPECT_FALSE(CheckLogin(session(), QStringLiteral("1"), QString()));
    EXPECT_EQ(p->messages, QStringList{QStringLiteral("系统中没有操作员，请点击[操作员管理]增加。")});
}

TEST(Login, ManagementNeedsAnAdministratorOncePasswordsExist)
{
    TempDataRoot root;
    PromptGuard p;
    // While the only operator has no password, management is open even with an empty code.
    EXPECT_TRUE(MayManageOperators(session(), QString(), QString()));  // one operator, no password
    ASSERT_TRUE(ChangePassword(session(), QStringLiteral("1"), QStringLiteral("pw")));
    EXPECT_FALSE(MayManageOperators(session(), QStringLiteral("1"), QString()));
    // The password is compared without case here too.
    EXPECT_TRUE(MayManageOperators(session(), QStringLiteral("1"), QStringLiteral("PW")));
    ASSERT_TRUE(SaveOperator(session(), QString(), QStringLiteral("2"), QStringLiteral("李四"), QStringLiteral("x"), QStringLiteral("x"), false));
    p->messages.clear();
    // Correct credentials are still refused for an operator who is not an administrator. The
    // message is checked only by its prefix.
    EXPECT_FALSE(MayManageOperators(session(), QStringLiteral("2"), QStringLiteral("x")));
    ASSERT_EQ(p->messages.size(), 1);
    EXPECT_TRUE(p->messages[0].startsWith(QStringLiteral("对不起，您不是管理员身份，无法进入。")));
}

TEST(Login, SavingOperators)
{
    TempDataRoot root;
    PromptGuard p;
    // Each of these six saves is refused with its own message, in the order listed below. The
    // refusals are a blank code, mismatched passwords, a duplicate code, a duplicate name, an
    // escape character in the code and a tab in the name.
    EXPECT_FALSE(SaveOperator(session(), QString(), QStringLiteral(" "), QStringLiteral("王五"), QString(), QString(), false));
    EXPECT_FALSE(SaveOperator(session(), QString(), QStringLiteral("3"), QStringLiteral("王五"), QStringLiteral("a"), QStringLiteral("b"), false));
    EXPECT_FALSE(SaveOperator(session(), QString(), QStringLiteral("1"), QStringLiteral("王五"), QString(), QString(), false));
    EXPECT_FALSE(SaveOperator(session(), QString(), QStringLiteral("3"), QStringLiteral("管理员"), QString(), QString(), false));
    EXPECT_FALSE(SaveOperator(session(), QString(), QStringLiteral("3\x1b"), QStringLiteral("王五"), QString(), QString(), false));
    EXPECT_FALSE(SaveOperator(session(), QString(), QStringLiteral("3"), QStringLiteral("王\t五"), QString(), QString(), false));
    EXPECT_EQ(p->messages, (QStringList{QStringLiteral("代号与名称必须输入"), QStringLiteral("两次密码不符"),
                                        QStringLiteral("代号和名称不能与现有用户重复！"), QStringLiteral("代号和名称不能与现有用户重复！"),
                                        QStringLiteral("代号含有控制字符或无效字符，请检查!"), QStringLiteral("名称含有控制字符或无效字符，请检查!")}));
    // None of the refused saves wrote operator 3.
    EXPECT_EQ(stored(QStringLiteral("bh"), QStringLiteral("3")), QStringLiteral("<none>"));
    // The only administrator stays one; modifying keeps his own code and name free.
    ASSERT_TRUE(SaveOperator(session(), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("主管"), QString(), QString(), false));
    // The sole administrator keeps his admin flag when modified.
    EXPECT_EQ(stored(QStringLiteral("IsAdmin"), QStringLiteral("1")), QStringLiteral("1"));
    EXPECT_EQ(stored(QStringLiteral("mc"), QStringLiteral("1")), QStringLiteral("主管"));
    // The first operator of an empty table is an administrator.
    ExecuteSql(QStringLiteral("cwSys.mdb"), QStringLiteral("delete from urGL"));
    ASSERT_TRUE(SaveOperator(session(), QString(), QStringLiteral("7"), QStringLiteral("新人"), QString(), QString(), false));
    // An operator saved into an empty table gets the admin flag.
    EXPECT_EQ(stored(QStringLiteral("IsAdmin"), QStringLiteral("7")), QStringLiteral("1"));
}

// Two broken hashers, one giving no result and one giving an empty string; both must be treated as
// a failure.
std::optional<QString> hashFails(const QString&) { return std::nullopt; }
std::optional<QString> hashComesBackEmpty(const QString&) { return QString(); }

TEST(Login, APasswordThatCannotBeHashedStoresNothing)
{
    // Each hasher gets a fresh data root and message list, so the two runs do not affect each
    // other.
    for (const PasswordHasher broken : {&hashFails, &hashComesBackEmpty}) {
        TempDataRoot root;
        PromptGuard p;
        // A save with a non-empty password and a failing hasher is refused with one message, and
        // no row is written.
        EXPECT_FALSE(SaveOperator(session(), QString(), QStringLiteral("2"), QStringLiteral("李四"), QStringLiteral("pw"),
                                  QStringLiteral("pw"), false, broken));
        EXPECT_EQ(p->messages, QStringList{QStringLiteral("保存失败！密码无法加密。")});
        EXPECT_EQ(stored(QStringLiteral("bh"), QStringLiteral("2")), QStringLiteral("<none>"));
        EXPECT_FALSE(CheckLogin(session(), QStringLiteral("2"), QString()));

        // Called without a hasher, so the normal one sets a known hash first.
        ASSERT_TRUE(ChangePassword(session(), QStringLiteral("1"), QStringLiteral("old")));
        const QString before = stored(QStringLiteral("mm"), QStringLiteral("1"));
        EXPECT_FALSE(ChangePassword(session(), QStringLiteral("1"), QStringLiteral("new"), broken));
        // A failed change leaves the earlier hash in place.
        EXPECT_EQ(stored(QStringLiteral("mm"), QStringLiteral("1")), before);

        // An empty password needs no hash and is saved.
        p->messages.clear();
        // An empty password is saved even with a broken hasher, with no message.
        EXPECT_TRUE(SaveOperator(session(), QString(), QStringLiteral("3"), QStringLiteral("王五"), QString(), QString(), false, broken));
        EXPECT_TRUE(p->messages.isEmpty());
    }
}

TEST(Login, AMakerOfVouchersKeepsHisName)
{
    korvel::test::Book book;  // its vouchers are made by 管理员
    // One voucher line is enough for operator 1 to count as having made vouchers.
    book.line({.year = 2024, .month = 1, .kjdm = QStringLiteral("1001"), .jfje = 1});
    PromptGuard p;
    EXPECT_FALSE(SaveOperator(session(), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("改名"), QString(), QString(), true));
    EXPECT_EQ(p->messages, QStringList{QStringLiteral("操作员【管理员】已在账套中填制了凭证，不能改名！")});
    // Changing only the code while keeping the name passes, so just the name is guarded.
    EXPECT_TRUE(SaveOperator(session(), QStringLiteral("1"), QStringLiteral("01"), QStringLiteral("管理员"), QString(), QString(), true));
}

TEST(Login, DeletingAsksAndKeepsTheLastAdministratorAndTheUserLoggedIn)
{
    TempDataRoot root;
    PromptGuard p;
    // Adds a non-admin, so operator 1 is the only administrator.
    ASSERT_TRUE(SaveOperator(session(), QString(), QStringLiteral("2"), QStringLiteral("李四"), QString(), QString(), false));
    EXPECT_FALSE(DeleteOperator(session(), QStringLiteral("1")));
    EXPECT_EQ(p->messages.last(), QStringLiteral("必须始终保持至少一个管理员，不能删除最后一个管理员！"));
    // The logged-in user is matched by name here.
    testContext().userName = QStringLiteral("李四");
    EXPECT_FALSE(DeleteOperator(session(), QStringLiteral("2")));
    EXPECT_EQ(p->messages.last(), QStringLiteral("不能删除正在使用本软件的操作员！"));
    testContext().userName.clear();
    EXPECT_FALSE(DeleteOperator(session(), QStringLiteral("2")));  // answered no
    EXPECT_EQ(p->messages.last(), QStringLiteral("确实要删除操作员【李四】吗？"));
    // Scripts one yes answer, so the next confirmation goes through.
    p->yesNoAnswers = {true};
    EXPECT_TRUE(DeleteOperator(session(), QStringLiteral("2")));
    // Only operator 1 remains after the deletion.
    EXPECT_EQ(LoadOperators(session()).size(), 1u);
}

TEST(Rights, CheckRightRefusesWithTheEntryOrTheParent)
{
    PromptGuard p;
    EXPECT_EQ(RightsTable().size(), 62u);
    testContext().userRights.clear();
    // An empty rights string refuses nothing.
    EXPECT_TRUE(CheckRight(session(), 10, 16));
    testContext().userRights = QStringLiteral("111111011");  // position 7: 删除账套
    // The refusal message names both the parent and the entry, joined by two dashes.
    EXPECT_FALSE(CheckRight(session(), 10, 16));
    EXPECT_TRUE(CheckRight(session(), 10, 17));
    testContext().userRights = QStringLiteral("0");
    // The message for this refusal names only the parent.
    EXPECT_FALSE(CheckRight(session(), 10, 17));
    EXPECT_FALSE(CheckRight(session(), 10, 44));  // not in the table: the parent decides
    testContext().userRights = QString(62, QLatin1Char('1'));
    EXPECT_TRUE(CheckRight(session(), 30, 44));
    // Exactly three refusals were shown, in call order, with none from the allowed calls.
    EXPECT_EQ(p->messages, (QStringList{QStringLiteral("对不起！你没有【账套管理--删除账套】的权限！"),
                                        QStringLiteral("对不起！你没有【账套管理】的权限！"),
                                        QStringLiteral("对不起！你没有【账套管理】的权限！")}));
    // Clears the rights so later tests start unrestricted.
    testContext().userRights.clear();
}

TEST(Rights, EditorWritesTheFullRightsString)
{
    TempDataRoot root;
    PromptGuard p;
    TfrmUserQX dlg(session());
    ASSERT_EQ(dlg.lstOperators->count(), 1);
    // Each row shows the code left-justified to six characters, followed by the name.
    EXPECT_EQ(dlg.lstOperators->item(0)->text(), QStringLiteral("1     管理员"));
    dlg.lstOperators->setCurrentRow(0);
    // setCurrentRow does not emit itemClicked, so the signal is sent by hand to load the
    // operator's rights.
    Q_EMIT dlg.lstOperators->itemClicked(dlg.lstOperators->item(0));
    // Save stays disabled until a right is changed.
    EXPECT_FALSE(dlg.btnSave->isEnabled());
    dlg.chkLstRights->item(6)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(dlg.btnSave->isEnabled());
    dlg.btnSave->click();
    const QString qx = stored(QStringLiteral("qx"), QStringLiteral("1"));
    EXPECT_EQ(qx.size(), 120);
    // The saved string has 120 characters, more than the 62 rights. Here only the seventh
    // character is 0, matching the unchecked item 6.
    EXPECT_EQ(qx, QString(6, QLatin1Char('1')) + QLatin1Char('0') + QString(113, QLatin1Char('1')));
    EXPECT_EQ(p->messages, QStringList{QStringLiteral("保存完毕！")});

    // Codes with spaces or Chinese characters, and one longer than the list's column (an older
    // registry's), are found and written to whatever the list shows of them.
    ASSERT_TRUE(SaveOperator(session(), QString(), QStringLiteral("a b"), QStringLiteral("乙"), QString(), QString(), false));
    ASSERT_TRUE(SaveOperator(session(), QString(), QStringLiteral("张三"), QStringLiteral("丙"), QString(), QString(), false));
    // Inserted straight into the table, bypassing SaveOperator's checks.
    ExecuteSql(QStringLiteral("cwSys.mdb"), QStringLiteral("insert into urGL (bh, mc, mm, IsAdmin, qx) values ('甲乙丙丁戊', '丁', '', 0, '')"));
    TfrmUserQX again(session());
    for (const char* code : {"a b", "张三", "甲乙丙丁戊"}) {
        const QString bh = QString::fromUtf8(code);
        int row = -1;
        for (int i = 0; i < again.lstOperators->count(); ++i)
            if (again.lstOperators->item(i)->text().startsWith(bh.leftJustified(6, QLatin1Char(' '))))
                row = i;
        ASSERT_GE(row, 0) << code;
        again.lstOperators->setCurrentRow(row);
        Q_EMIT again.lstOperators->itemClicked(again.lstOperators->item(row));
        again.chkLstRights->item(0)->setCheckState(Qt::Unchecked);
        again.btnSave->click();
        // Unchecking the first right gives 0 followed by 119 ones for every one of these codes.
        EXPECT_EQ(stored(QStringLiteral("qx"), bh), QLatin1Char('0') + QString(119, QLatin1Char('1'))) << code;
    }
}

TEST(Rights, ConfirmPasswordComparesTheFirstTenCharacters)
{
    TempDataRoot root;
    PromptGuard p;
    ASSERT_TRUE(ChangePassword(session(), QStringLiteral("1"), QStringLiteral("abcdefghij")));
    // Logs in with the operator found by CheckLogin, so ConfirmPassword compares against his
    // password.
    LogIn(session(), *CheckLogin(session(), QStringLiteral("1"), QStringLiteral("abcdefghij")));
    // One answer per call below. The first is a 13-character upper-case entry. The second is
    // "abc", the third is a cancel, and the fourth is the exact password, upper-cased.
    p->textAnswers = {QStringLiteral("ABCDEFGHIJKLM"), QStringLiteral("abc"), std::nullopt, QStringLiteral("ABCDEFGHIJ")};
    // Passes because only the first ten characters are compared and case is ignored.
    EXPECT_TRUE(ConfirmPassword(session(), QStringLiteral("密码确认"), QStringLiteral("请输入你的密码")));
    EXPECT_FALSE(ConfirmPassword(session(), QStringLiteral("密码确认"), QStringLiteral("请输入你的密码")));
    EXPECT_FALSE(ConfirmPassword(session(), QStringLiteral("密码确认"), QStringLiteral("请输入你的密码")));
    // Fails even though the answer matches, when called with true.
    EXPECT_FALSE(ConfirmPassword(session(), QStringLiteral("密码确认"), QStringLiteral("请输入你的登陆密码mm："), true));
    // Resets the shared context so the login does not reach later tests.
    testContext() = AppContext{};
}

TEST(Login, AnUnreadableOperatorTableOpensNothing)
{
    TempDataRoot root;
    PromptGuard p;
    QFile::remove(root.file(QStringLiteral("cwSys.mdb")));
    // Once the file is gone, management is refused with a read message, and a save fails with a
    // plain failure message.
    EXPECT_FALSE(MayManageOperators(session(), QString(), QString()));
    EXPECT_FALSE(SaveOperator(session(), QString(), QStringLiteral("1"), QStringLiteral("甲"), QString(), QString(), false));
    EXPECT_EQ(p->messages, (QStringList{QStringLiteral("无法读取操作员数据(cwSys.mdb)！"), QStringLiteral("保存失败！")}));
}

TEST(Login, EnterPressesTheFocusedButtonWhichShowsItsFocus)
{
    TempDataRoot root;
    PromptGuard p;
    TfrmLogin dlg(session());
    dlg.show();
    // The dialog must be active for focus and key clicks to reach its widgets.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    const QImage unfocused = dlg.btnLogin->grab().toImage();
    dlg.edtCode->setFocus();
    dlg.edtCode->setText(QStringLiteral("9"));
    // Return in the code field and then in the password field only moves focus, ending on the
    // login button. The single message below shows that no login was attempted before it.
    QTest::keyClick(dlg.edtCode, Qt::Key_Return);
    QTest::keyClick(dlg.edtPassword, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), dlg.btnLogin);
    // The focused button must look different from its unfocused image.
    EXPECT_NE(dlg.btnLogin->grab().toImage(), unfocused);
    // Return on the focused button presses it, and the unknown code 9 is refused.
    QTest::keyClick(dlg.btnLogin, Qt::Key_Return);
    EXPECT_EQ(p->messages, QStringList{QStringLiteral("没有该操作员！")});
    dlg.btnExit->setFocus();
    // Keypad Enter on the exit button rejects and hides the dialog.
    QTest::keyClick(dlg.btnExit, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_FALSE(dlg.isVisible());

    // Operator management: Enter on 增加 starts adding.
    TfrmLoginAdm adm(session());
    adm.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&adm));
    adm.btnAdd->setFocus();
    QTest::keyClick(adm.btnAdd, Qt::Key_Return);
    EXPECT_EQ(adm.grpInfo->title(), QStringLiteral("增加用户"));
    EXPECT_TRUE(adm.edtCode->isEnabled());
}

TEST(Login, FieldWidthsCountGbkBytes)
{
    TempDataRoot root;
    PromptGuard p;
    TfrmLogin login(session());
    TfrmLoginPwd pwd(session(), QStringLiteral("管理员"));
    TfrmLoginAdm adm(session());
    // Clicking add enables the operator fields so text can be typed into them.
    adm.btnAdd->click();
    // Limits count GBK bytes: one per ASCII character and two per Chinese character. For example,
    // in a 4-byte code field "1张三" keeps "1张" (1 + 2 = 3 bytes), because adding 三 would make 5.
    const struct {
        QLineEdit* edit;
        const char* typed;
        const char* kept;
    } cases[] = {
        {login.edtCode, "张三李", "张三"},      // 4 bytes
        {login.edtCode, "1张三", "1张"},
        {login.edtPassword, "密码密码密码", "密码密码密"},  // 10 bytes
        {pwd.edtNew, "abcdefgh密码", "abcdefgh密"},
        {pwd.edtAgain, "一二三四五六", "一二三四五"},
        {adm.edtCode, "ab张三", "ab张"},
        {adm.edtName, "欧阳小明明", "欧阳小明"},  // 8 bytes
        {adm.edtPassword, "abcdefghij", "abcdefghij"},
        {adm.edtPasswordAgain, "九八七六五四", "九八七六五"},
    };
    for (const auto& c : cases) {
        // Cleared first, because some fields start filled, such as the code field with 1.
        c.edit->clear();
        // Typed character by character, so the limit applies to input rather than to setText.
        typeText(c.edit, QString::fromUtf8(c.typed));
        EXPECT_EQ(c.edit->text(), QString::fromUtf8(c.kept)) << c.typed;
    }
}

TEST(Rights, EditorListsOperatorsInGbkOrderOfTheirNames)
{
    TempDataRoot root;
    PromptGuard p;
    // GBK puts 管 before 李 before 张; their code points run the other way.
    ASSERT_TRUE(SaveOperator(session(), QString(), QStringLiteral("2"), QStringLiteral("张三"), QString(), QString(), false));
    ASSERT_TRUE(SaveOperator(session(), QString(), QStringLiteral("3"), QStringLiteral("李四"), QString(), QString(), false));
    // The list is ordered by the GBK order of names, not by code or by code point.
    TfrmUserQX dlg(session());
    QStringList shown;
    for (int i = 0; i < dlg.lstOperators->count(); ++i)
        shown << dlg.lstOperators->item(i)->text();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("1     管理员"), QStringLiteral("3     李四"), QStringLiteral("2     张三")}));
}
