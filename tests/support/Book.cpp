/*
 * Builds a one-book test account set in a temporary data root. The constructor copies the blank
 * working database to cw1.mdb, opens one connection kept for the book's lifetime, and registers
 * the file in the system database's ztGL table with the given code structure and start period.
 * account, aux, opening and line each insert one row through that connection. opening and line
 * look up sx from the account by code and from the auxiliary account by id, so those must be added
 * first; otherwise sx falls back to 0.
 */
#include "support/Book.h"

namespace korvel::test {

Book::Book(const QString& kjgs, int beginYear, int beginMonth)
    : kjgs_(kjgs)
{
    // root_ is constructed before this body runs, so the pristine system databases are already in
    // its folder when cw1.mdb is copied and cwSys.mdb is opened.
    file_ = root_.file(QStringLiteral("cw1.mdb"));
    copyPristine(QStringLiteral("cwWrk.mdb"), file_);
    db_ = std::make_unique<Connection>(file_);
    Connection sys(root_.file(QStringLiteral("cwSys.mdb")));
    // ?1 and ?2 are each bound twice, so the closing period starts equal to the beginning period.
    sys.exec(QStringLiteral("insert into ztGL (mc, dwmc, beginYear, beginMonth, jzYear, jzMonth, kjgs, bbMode, dbname, bbXls) "
                            "values ('测试账套', '测试单位', ?1, ?2, ?1, ?2, ?3, 82, ?4, '报表定义_帐套1.xlsx')"),
             {beginYear, beginMonth, kjgs, QStringLiteral("cw1.mdb")});
}

void Book::account(const AccountRow& a)
{
    // The level is the count of structure digits whose running sum equals the code length. With
    // "4222", "222101" has length 6 and the sums are 4, 6, 8, 10, so the level is 2. A length
    // matching no sum leaves the level at 0.
    int level = 0;
    for (int i = 0, sum = 0; i < kjgs_.size(); ++i) {
        sum += kjgs_[i].digitValue();
        if (sum == a.dm.size())
            level = i + 1;
    }
    db_->exec(QStringLiteral("insert into kjkmGL (dm, mc, jc, mj, lb, fx, sx, hb) values (?1,?2,?3,?4,?5,?6,?7,?8)"),
              {a.dm, a.mc, level, a.mj, a.lb, a.fx, a.sx, a.hb});
}

qint64 Book::aux(int bh, const QString& mc, int sx, const QString& flMC)
{
    // The returned row id is what fzdm1 holds in opening and voucher rows, and what their fzsx
    // lookup matches against fzkmGL.id.
    db_->exec(QStringLiteral("insert into fzkmGL (bh, mc, sx, flMC) values (?1, ?2, ?3, ?4)"), {bh, mc, sx, flMC});
    return db_->lastInsertId();
}

void Book::opening(const OpeningRow& r)
{
    db_->exec(QStringLiteral(
                  "insert into yeGL (year, month, kjdm, kjsx, fzdm1, fzsx, ncJE, ncSL, JE, SL, jfjeLJ, dfjeLJ, jfslLJ, dfslLJ) "
                  "values (?1, ?2, ?3, coalesce((select sx from kjkmGL where dm = ?3), 0), ?4, "
                  "coalesce((select sx from fzkmGL where id = ?4), 0), ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)"),
              {r.year, r.month, r.kjdm, r.fzdm1, r.ncJE, r.ncSL, r.JE, r.SL, r.jfjeLJ, r.dfjeLJ, r.jfslLJ, r.dfslLJ});
}

void Book::line(const LineRow& r)
{
    // When no number is given, the next one is max + 1 within the same year, month and voucher, or
    // 1 for its first line. It is read before each insert, so successive calls number 1, 2, 3.
    const int xh = r.xhInPzh > 0
        ? r.xhInPzh
        : db_->scalar(QStringLiteral("select coalesce(max(XhInPzh), 0) + 1 from pzGL where year=?1 and month=?2 and pzh=?3"),
                      {r.year, r.month, r.pzh})
              .toInt();
    db_->exec(QStringLiteral(
                  "insert into pzGL (year, month, day, pzh, XhInPzh, zy, kjdm, kjsx, fzdm1, fzsx, fzdm2, jfje, dfje, "
                  "jfsl, jfdj, dfsl, dfdj, zdRen, IsAuto) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, "
                  "coalesce((select sx from kjkmGL where dm = ?7), 0), ?8, coalesce((select sx from fzkmGL where id = ?8), 0), "
                  "?9, ?10, ?11, ?12, ?13, ?14, ?15, '管理员', ?16)"),
              {r.year, r.month, r.day, r.pzh, xh, r.zy, r.kjdm, r.fzdm1, r.fzdm2, r.jfje, r.dfje, r.jfsl, r.jfdj, r.dfsl,
               r.dfdj, r.isAuto});
}

} // namespace korvel::test
