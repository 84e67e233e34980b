#pragma once
// The columns of the ledger grids and the text of each cell, shared by the ledger windows, the
// command line and the exports.
#include "ledgers/Ledger.h"

#include <QString>
#include <QVariant>

#include <vector>

namespace korvel {

enum class LedgerForm {
    General,  // 总分类账
    Detail,   // 明细分类账 and the drill-down display
    Journal,  // 日记账
};

// What the six extra columns hold: quantities (account property 4) or a foreign currency
// (auxiliary account property 1); none hides them.
enum class LedgerExtras { None, Quantity, Foreign };

enum class LedgerColumn {
    RowNo, Year, Month, Day, Pzh, Fjs, Zy, Counterpart, BillType, BillNumber, Debit, Credit, Balance,
    DebitQty, DebitPrice, CreditQty, CreditPrice, BalanceQty, BalancePrice
};

struct LedgerGridColumn {
    LedgerColumn column;
    QString caption;
    int width = 0;  // 0: hidden
};

struct LedgerGridOptions {
    LedgerForm form = LedgerForm::General;
    LedgerExtras extras = LedgerExtras::None;
    bool showExtras = false;       // the window's check box
    bool journalColumns = false;   // 对方单位, 票据类型, 票据号码 (a journal account of property 2)
    bool lockToSummary = false;    // 锁定至摘要列: 日 and 附件数 hidden
};

std::vector<LedgerGridColumn> LedgerGridColumns(const LedgerGridOptions& options);
// The columns kept in place while the detail ledger scrolls sideways: up to 摘要 when locked, else 行号.
int DetailLedgerFrozenColumns(bool lockToSummary);

// The text row i of the view shows in a column: "行号" the record number, 日/凭证号/附件数 only on
// voucher lines, amounts only when not 0 and drawn "%12.2n" (extra columns "%14.4n"), 余额 only
// where the view shows a balance; the extras follow the debit, the credit and the balance.
QString LedgerCellText(const LedgerView& view, int i, LedgerColumn column);
// The same cell as a value: numbers as numbers (amounts in yuan), blanks as null.
QVariant LedgerCellValue(const LedgerView& view, int i, LedgerColumn column);

bool IsAmountColumn(LedgerColumn column);

} // namespace korvel
