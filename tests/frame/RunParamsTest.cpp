/*
 * Tests the run-parameters dialog against the RunParams section of the settings file in a
 * temporary data root. runParam reads one key, and pressButton clicks dialog buttons by caption.
 * The tests show the stored meaning is inverted: a ticked switch is written as 0 and an unticked
 * one as 1. When the section is absent, every switch starts ticked. OK writes every key, and
 * cancel writes none. The input-method index falls back to the first entry for bad values.
 */
#include "frame/ui/MyParams.h"
#include "frame/RunParams.h"
#include "foundation/Settings.h"
#include "support/TestSession.h"
#include "support/TempDataRoot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::session;
using korvel::test::testContext;

namespace {

// The "absent" default tells an unwritten key apart from any written value.
QString runParam(const QString& key) { return ReadSetting(testContext().settingsFile(), QStringLiteral("RunParams"), key, QStringLiteral("absent")); }

void pressButton(QDialog& dlg, const QString& caption)
{
    // Matches by visible text and clicks every button with that caption.
    for (QPushButton* b : dlg.findChildren<QPushButton*>())
        if (b->text() == caption)
            b->click();
}

} // namespace

TEST(RunParams, WithoutTheSectionEverythingIsOnAndOkWritesEveryKey)
{
    korvel::test::TempDataRoot root;
    TfrmParams dlg(session());
    EXPECT_TRUE(dlg.rdoExcel->isChecked());
    for (QCheckBox* box : dlg.chkSwitches)
        EXPECT_TRUE(box->isChecked()) << box->text().toStdString();
    EXPECT_EQ(dlg.cmbIme->currentIndex(), 0);
    EXPECT_EQ(dlg.cmbIme->itemText(0), QStringLiteral("英语(美国)"));
    pressButton(dlg, QStringLiteral("确定"));
    // The Excel choice is stored as 0, and the IME index of the first entry as 0.
    EXPECT_EQ(runParam(QStringLiteral("XLS_WPS")), QStringLiteral("0"));
    EXPECT_EQ(runParam(QStringLiteral("IME_chn")), QStringLiteral("0"));
    for (const RunParamSwitch& s : RunParamSwitches())
        EXPECT_EQ(runParam(s.key), QStringLiteral("0")) << s.key.toStdString();
}

TEST(RunParams, UntickedWritesOneAndCancelWritesNothing)
{
    korvel::test::TempDataRoot root;
    WriteSetting(testContext().settingsFile(), QStringLiteral("RunParams"), QStringLiteral("IME_chn"), QStringLiteral("x"));
    {
        TfrmParams dlg(session());
        // A non-numeric stored IME value leaves the dialog with no entry chosen.
        EXPECT_EQ(dlg.cmbIme->currentIndex(), -1);  // not a number: nothing chosen
        dlg.chkSwitches[6]->setChecked(false);     // 检测摘要是否为空？
        dlg.rdoWps->setChecked(true);
        pressButton(dlg, QStringLiteral("取消"));
    }
    // Cancel wrote nothing, so the key stays unwritten.
    EXPECT_EQ(runParam(QStringLiteral("CheckQmjz_zy")), QStringLiteral("absent"));
    TfrmParams dlg(session());
    EXPECT_EQ(dlg.chkSwitches[6]->text(), QStringLiteral("检测摘要是否为空？"));
    dlg.chkSwitches[6]->setChecked(false);
    dlg.rdoWps->setChecked(true);
    pressButton(dlg, QStringLiteral("确定"));
    EXPECT_EQ(runParam(QStringLiteral("CheckQmjz_zy")), QStringLiteral("1"));
    // The unticked switch is stored as 1, and RunParamOn reads it as off.
    EXPECT_FALSE(RunParamOn(testContext().settingsFile(), QStringLiteral("CheckQmjz_zy")));
    EXPECT_EQ(runParam(QStringLiteral("XLS_WPS")), QStringLiteral("1"));
    // Switches left ticked are still written, as 0, on OK.
    EXPECT_EQ(runParam(QStringLiteral("PZOrder")), QStringLiteral("0"));
}

TEST(RunParams, InputMethodIndexFallsBackToTheFirst)
{
    // Negative, out-of-range and non-numeric values all fall back to index 0.
    EXPECT_EQ(InputMethodIndex(QStringLiteral("-1")), 0);
    EXPECT_EQ(InputMethodIndex(QStringLiteral("99")), 0);
    EXPECT_EQ(InputMethodIndex(QStringLiteral("abc")), 0);
    EXPECT_EQ(InputMethodIndex(QStringLiteral("0")), 0);
    EXPECT_LE(InputMethodList().size(), 10);
}
