#pragma once
// The balance of a voucher line's account and auxiliary account at the end of the voucher's
// month (F6 in the entry grid): year opening, the month's and the year's debits and credits and
// the closing balance, with quantities or foreign amounts where the account keeps them.
#include "foundation/AppContext.h"

#include <QDialog>

class QLabel;

namespace korvel {

class TfrmDspYE : public QDialog {
    Q_OBJECT
public:
    // session: where a failure to read the books is said.
    explicit TfrmDspYE(const Session& session, QWidget* parent = nullptr);

    // Reads and shows the figures (auxId 0: all auxiliary accounts of the account); property is
    // the account's property, foreign whether the auxiliary account is a foreign-currency holder.
    // False, after saying why, when the books cannot be read.
    bool fill(const QString& database, int year, int month, const QString& code, const QString& name,
              qint64 auxId, const QString& auxName, int property, bool foreign);
    // fill() and, when it succeeded, shows the window modally (Esc closes it).
    void showFor(const QString& database, int year, int month, const QString& code, const QString& name,
                 qint64 auxId, const QString& auxName, int property, bool foreign);

    QLabel* lblPeriod;
    QLabel* lblAccount;
    QLabel* lblAux;
    QLabel* lblQuantityTitle;
    QLabel* amounts[6];     // 年初余额, 借方月计, 贷方月计, 借方累计, 贷方累计, 本月余额
    QLabel* quantities[6];

private:
    Session session_;
};

} // namespace korvel
