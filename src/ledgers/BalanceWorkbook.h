#pragma once
// The balance list as a formatted workbook (<set>_借贷余一览表): the nine header formats of the
// format dialog, the sheet, and the export and preview of it and of the account summary's sheet.
#include "foundation/AppContext.h"
#include "ledgers/BalanceList.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace korvel {

// What the format dialog (格式设置) sets.
struct BalanceSheetFormat {
    QString title = QStringLiteral("借贷余一览表");
    int format = 3;            // 1..9: 格式一 … 格式九
    bool foreign = false;      // the quantity columns hold foreign amounts (外币) instead of 数量
    int quantityDecimals = 2;  // 2..4
    int priceDecimals = 4;     // 2..4
    bool blankZeros = false;   // 为０的单元格显示为空
};

// The formats offered: 格式一 to 格式三; 格式四 to 格式六 with the auxiliary category; 格式七 to 格式九
// with the auxiliary category and quantities.
QStringList BalanceFormatNames(BalanceCategory category, bool quantities);
// 格式三; 格式六 with the auxiliary category; 格式九 with it and quantities.
int DefaultBalanceFormat(BalanceCategory category, bool quantities);
// The captions of the format's amount columns (groups in formats 7 to 9), from column H.
QStringList BalanceFormatCaptions(int format);
// The sheet's header drawn in box-drawing characters, as the dialog previews it.
QString BalanceFormatPreview(const BalanceSheetFormat& f);

// Writes the shown rows of the list into a new workbook at path; false with *error when it cannot.
bool WriteBalanceListWorkbook(const QString& path, const BalanceList& list, const BalanceSheetFormat& f,
                              const QString& unitName, QString* error = nullptr);

inline const QString kTooLittleToExport = QStringLiteral("没有内容、或者内容太少，都不予预览或导出。");

// Writes a workbook to the path it is given; false with *error when it cannot.
using WorkbookWriter = std::function<bool(const QString& path, QString* error)>;

// Export into the chosen folder under fileName (".xlsx" put in place of ".xls"): the data root is
// refused with "请不要将数据导到系统所在文件夹！"; an existing file of that name is replaced; then
// "导出完毕！" or "导出失败！". The path written, empty when nothing was.
QString ExportBalanceWorkbook(const Session& s, const QString& folder, const QString& fileName, const WorkbookWriter& write);

// Preview: the workbook written to a folder of its own under the system's temporary folder and
// opened in the desktop spreadsheet program; "打印预览失败！" when either fails.
bool PreviewBalanceWorkbook(const Session& s, const QString& fileName, const WorkbookWriter& write);

} // namespace korvel
