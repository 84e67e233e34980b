/*
 * Shows, in a modal dialog, six balance figures for one account, optionally narrowed to one
 * auxiliary account, up to a given year and month. The constructor lays out six labelled rows with
 * an amount and a quantity column. fill() reads the figures through ReadLineBalance, writes them
 * into those labels, and hides the quantity column where it does not apply. showFor() runs fill()
 * and opens the dialog only when fill() succeeded.
 */
#include "vouchers/ui/MyDspYE.h"

#include "database/MyDBUtils.h"
#include "foundation/Prompt.h"
#include "foundation/Rounding.h"
#include "vouchers/LineData.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace korvel {

TfrmDspYE::TfrmDspYE(const Session& session, QWidget* parent)
    : QDialog(parent), session_(session)
{
    setWindowTitle(QStringLiteral("余额"));
    auto* layout = new QVBoxLayout(this);
    lblPeriod = new QLabel(this);
    lblAccount = new QLabel(this);
    lblAux = new QLabel(this);
    for (QLabel* l : {lblPeriod, lblAccount, lblAux})
        layout->addWidget(l);

    // The figures are right-aligned in twelve characters: they line up only in a fixed-width font.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("金  额"), this), 0, 1, Qt::AlignRight);
    lblQuantityTitle = new QLabel(QStringLiteral("数  量"), this);
    grid->addWidget(lblQuantityTitle, 0, 2, Qt::AlignRight);
    static const char* rows[6] = {"年初余额：", "借方月计：", "贷方月计：", "借方累计：", "贷方累计：", "本月余额："};
    for (int i = 0; i < 6; ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(rows[i]), this), i + 1, 0);
        amounts[i] = new QLabel(this);
        quantities[i] = new QLabel(this);
        for (QLabel* l : {amounts[i], quantities[i]}) {
            l->setFont(fixed);
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        grid->addWidget(amounts[i], i + 1, 1);
        grid->addWidget(quantities[i], i + 1, 2);
    }
    layout->addLayout(grid);
    layout->addWidget(new QLabel(QStringLiteral("ESC 退出"), this), 0, Qt::AlignRight);
}

bool TfrmDspYE::fill(const QString& database, int year, int month, const QString& code, const QString& name,
                     qint64 auxId, const QString& auxName, int property, bool foreign)
{
    LineBalance b;
    try {
        // The balance is read before any label is touched. On a read failure the dialog keeps its
        // previous text, and showFor does not open it.
        b = ReadLineBalance(database, code, auxId, year, month);
    } catch (const DbError& e) {
        ShowMessage(session_.prompt, DbFailureText(database, e.kind));
        return false;
    }
    lblPeriod->setText(QStringLiteral("至%1年%2月").arg(year).arg(month));
    lblAccount->setText(QStringLiteral("会计科目：") + code + QLatin1Char(' ') + name);
    lblAux->setText(QStringLiteral("辅助科目：") + auxName);
    lblAux->setVisible(auxId != 0);

    // Properties 4 and 14 take the title 数量; every other property takes 外币.
    const bool goods = property == 4 || property == 14;
    // Summed over every auxiliary account of the account, quantities of different things would
    // be added together: the column is shown for one auxiliary account only.
    const bool showQuantity = auxId != 0 && (goods || foreign);
    lblQuantityTitle->setText(goods ? QStringLiteral("数量") : QStringLiteral("外币"));
    lblQuantityTitle->setVisible(showQuantity);
    for (int i = 0; i < 6; ++i) {
        // Amounts are held in cents and quantities in ten-thousandths. An amount of 123456 becomes
        // 1234.56 and a quantity of 25000 becomes 2.5, each then formatted with two decimals.
        amounts[i]->setText(FormatGrouped(double(b.amount[i]) / 100.0, 2, 12));
        quantities[i]->setText(FormatGrouped(double(b.quantity[i]) / 10000.0, 2, 12));
        quantities[i]->setVisible(showQuantity);
    }
    // The aux line, the title and the quantity column may have been hidden or shown, so the dialog
    // resizes to fit.
    adjustSize();
    return true;
}

void TfrmDspYE::showFor(const QString& database, int year, int month, const QString& code, const QString& name,
                        qint64 auxId, const QString& auxName, int property, bool foreign)
{
    // A failed fill has already said why, so nothing opens.
    if (fill(database, year, month, code, name, auxId, auxName, property, foreign))
        exec();
}

} // namespace korvel
