/*
 * Checks that after LoadQtTranslations, Qt's standard dialog buttons show Chinese texts. This
 * covers both the button box and the message box buttons.
 */
#include "widgets/QtTranslations.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace korvel;

TEST(QtTranslations, StandardButtonsSpeakChinese)
{
    ASSERT_TRUE(LoadQtTranslations());
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    // The yes/no question keeps its keyboard letters.
    QMessageBox question(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No);
    // Only the start is compared, since the text goes on past the Chinese word.
    EXPECT_TRUE(question.button(QMessageBox::Yes)->text().startsWith(QStringLiteral("是")));
    EXPECT_TRUE(question.button(QMessageBox::No)->text().startsWith(QStringLiteral("否")));
}
