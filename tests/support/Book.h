#pragma once
// A small account set written row by row for tests: a copy of the blank account-set database
// in a temporary data root, with accounts, auxiliary accounts, opening rows and voucher lines.
#include "database/Database.h"
#include "support/TempDataRoot.h"

#include <memory>

namespace korvel::test {

struct AccountRow {
    QString dm{}, mc{};
    int lb = 0, fx = 0, sx = 0;
    bool mj = true;  // last level
    bool hb = false;
};

struct OpeningRow {
    int year = 0, month = 1;
    QString kjdm{};
    qint64 fzdm1 = 0;
    double ncJE = 0, ncSL = 0, JE = 0, SL = 0;
    double jfjeLJ = 0, dfjeLJ = 0, jfslLJ = 0, dfslLJ = 0;
};

struct LineRow {
    int year = 0, month = 0, day = 1, pzh = 1;
    QString kjdm{};
    double jfje = 0, dfje = 0;
    qint64 fzdm1 = 0;
    double jfsl = 0, jfdj = 0, dfsl = 0, dfdj = 0;
    QString zy{};
    qint64 fzdm2 = 0;
    bool isAuto = false;
    int xhInPzh = 0;  // 0: next number within the voucher
};

class Book {
public:
    // kjgs is the code structure; the file is "cw1.mdb" in the data root, registered in ztGL.
    explicit Book(const QString& kjgs = QStringLiteral("4222"), int beginYear = 2024, int beginMonth = 1);

    const QString& file() const { return file_; }  // in the data root
    Connection& db() { return *db_; }
    TempDataRoot& root() { return root_; }

    // Levels (jc) follow from the code structure.
    void account(const AccountRow& a);
    qint64 aux(int bh, const QString& mc, int sx = 0, const QString& flMC = QString());
    void opening(const OpeningRow& r);  // kjsx and fzsx are taken from the account and auxiliary account
    void line(const LineRow& r);        // kjsx and fzsx likewise

private:
    TempDataRoot root_;
    QString kjgs_;
    QString file_;  // cw1.mdb
    std::unique_ptr<Connection> db_;
};

} // namespace korvel::test
