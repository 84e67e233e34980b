// The report definitions delivered with the presets: each preset has its workbook, and every
// formula in it parses, calls only known functions and names only codes of that preset's chart.
#include "reports/ReportLint.h"

#include "database/Database.h"
#include "support/TempDataRoot.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace korvel;

TEST(DeliveredDefinitions, EveryPresetHasOneThatPassesTheLint)
{
    test::TempDataRoot root;
    Connection frm(root.file(QStringLiteral("cwFrm.mdb")));
    Statement presets(frm, QStringLiteral("select zdbh, bbXls from zdGL0 order by zdbh"));
    int checked = 0;
    while (presets.step()) {
        const QString workbook = QStringLiteral(KORVEL_PRISTINE_DIR "/") + presets.value(1).toString();
        ASSERT_TRUE(QFileInfo::exists(workbook)) << qPrintable(workbook);
        QSet<QString> codes;
        Statement chart(frm, QStringLiteral("select dm from kjkmGL0 where zdbh = ?1"), {presets.value(0)});
        while (chart.step())
            codes.insert(chart.value(0).toString());
        QString error;
        for (const LintFinding& f : LintReportDefinition(workbook, codes, &error))
            ADD_FAILURE() << qPrintable(QFileInfo(workbook).fileName() + QLatin1Char(' ') + f.sheet + QLatin1Char('!') + f.cell
                                        + QStringLiteral(": ") + f.problem + QStringLiteral(" in ") + f.formula);
        EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
        ++checked;
    }
    EXPECT_EQ(checked, 3);
}
