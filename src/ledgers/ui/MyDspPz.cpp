/*
 * Shows one voucher read-only. The constructor lays out the heading, a six-column line grid and a
 * totals row, then loads the voucher with LoadVoucherDisplay, passing the PZOrder run parameter.
 * It fills the totals, the date, number and attachment labels, and one grid row per line. Moving
 * the current cell calls showLineFacts, which shows that line's extra data from the stored
 * voucher_.
 */
#include "ledgers/ui/MyDspPz.h"

#include "database/MyDBUtils.h"
#include "foundation/Prompt.h"
#include "foundation/Rounding.h"
#include "foundation/Settings.h"
#include "widgets/WindowHeading.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace korvel {

namespace {

// Amounts are held in cents and shown with two decimals, so 123456 appears as 1234.56 grouped;
// zero gives an empty cell, and trimmed drops the padding.
QString amount(qint64 cents) { return cents != 0 ? FormatGrouped(cents / 100.0, 2, 12).trimmed() : QString(); }

} // namespace

TfrmDspPz::TfrmDspPz(const Session& session, const AccountSetContext& set, int year, int month, int pzh, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("记  账  凭  证"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NewWindowHeading(QStringLiteral("记  账  凭  证"), this));
    lblSet = new QLabel(QStringLiteral("账套名称：") + set.mc, this);
    lblDate = new QLabel(this);
    lblPzh = new QLabel(this);
    lblFjs = new QLabel(this);
    auto* head = new QHBoxLayout;
    head->addWidget(lblSet);
    head->addStretch(1);
    head->addWidget(lblDate);
    head->addStretch(1);
    head->addWidget(lblPzh);
    head->addWidget(lblFjs);
    layout->addLayout(head);

    // The column count, header labels, widths and cell arrays below all assume exactly six
    // columns.
    grid = new QTableWidget(0, 6, this);
    grid->setHorizontalHeaderLabels({QStringLiteral("行号"), QStringLiteral("摘要"), QStringLiteral("会计科目"),
                                     QStringLiteral("辅助科目"), QStringLiteral("借方金额"), QStringLiteral("贷方金额")});
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(30);
    grid->setWordWrap(false);
    const int widths[] = {28, 170, 200, 150, 100, 100};
    for (int c = 0; c < 6; ++c)
        grid->setColumnWidth(c, widths[c]);
    layout->addWidget(grid, 1);

    auto* totals = new QHBoxLayout;
    totals->addWidget(new QLabel(QStringLiteral("合                计"), this), 1);
    lblDebit = new QLabel(this);
    lblCredit = new QLabel(this);
    for (QLabel* l : {lblDebit, lblCredit}) {
        l->setMinimumWidth(100);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        totals->addWidget(l);
    }
    layout->addLayout(totals);
    lblFacts = new QLabel(this);
    layout->addWidget(lblFacts);
    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("退出"), this);
    foot->addWidget(close);
    layout->addLayout(foot);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Only the new current row is taken from the signal; it is -1 when no cell is current, and
    // showLineFacts then clears the label.
    connect(grid, &QTableWidget::currentCellChanged, this, [this](int row) { showLineFacts(row); });
    resize(820, 460);

    // Without an account-set database the dialog shows only its layout.
    if (set.dbname.isEmpty())
        return;
    try {
        voucher_ = LoadVoucherDisplay(set.dbname, year, month, pzh,
                                      RunParamOn(session.app.settingsFile(), QStringLiteral("PZOrder")));
    } catch (const DbError& e) {
        session.prompt.message(DbFailureText(set.dbname, e.kind));
        return;
    }
    // Unlike line cells, totals are written even when zero, and before the check for lines.
    lblDebit->setText(FormatGrouped(voucher_.debitTotal / 100.0, 2, 12).trimmed());
    lblCredit->setText(FormatGrouped(voucher_.creditTotal / 100.0, 2, 12).trimmed());
    // With no lines, the date, voucher number and attachment labels stay empty.
    if (voucher_.lines.empty())
        return;
    lblDate->setText(QString::number(year) + QStringLiteral("年") + QString::number(month) + QStringLiteral("月")
                     + QString::number(voucher_.day) + QStringLiteral("日"));
    lblPzh->setText(QStringLiteral("凭证号：") + QString::number(pzh));
    lblFjs->setText(QStringLiteral("附件数：") + QString::number(voucher_.fjs));
    grid->setRowCount(static_cast<int>(voucher_.lines.size()));
    for (int r = 0; r < grid->rowCount(); ++r) {
        const VoucherDisplayLine& l = voucher_.lines[r];
        // Line numbers shown are 1-based, while showLineFacts takes the 0-based grid row.
        const QString cells[] = {QString::number(r + 1), l.zy, l.accountName, l.auxName, amount(l.jf), amount(l.df)};
        for (int c = 0; c < 6; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Amount columns align right, the line number is centred, and text columns align left.
            item->setTextAlignment((c >= 4 ? Qt::AlignRight : c == 0 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
            grid->setItem(r, c, item);
        }
    }
}

void TfrmDspPz::showLineFacts(int line)
{
    // Any row outside the lines, including -1, clears the label.
    lblFacts->setText(line >= 0 && line < static_cast<int>(voucher_.lines.size())
                          ? VoucherLineFacts(voucher_.lines[line]).join(QStringLiteral("  "))
                          : QString());
}

} // namespace korvel
