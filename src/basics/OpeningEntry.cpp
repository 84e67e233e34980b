/*
 * Reads, checks and writes the opening balances in yeGL for the account set's begin year. Each
 * balance holds eight figures: four amounts and then four quantities. OpeningBook loads the year's
 * rows and the auxiliary accounts first, and then the last-level accounts, because any account
 * code found only in the rows is added as an invalid entry. ValidateOpeningEntry checks one
 * account/auxiliary pair and SaveOpeningEntry writes it, while RunOpeningCheck walks every row of
 * the year and sums each side. All comparisons use rounded units: amounts as hundredths and
 * quantities as ten-thousandths, matching how load converts them back.
 */
#include "basics/OpeningEntry.h"

#include "books/Kinds.h"
#include "database/Database.h"
#include "database/Dataset.h"
#include "foundation/Gbk.h"
#include "foundation/MyCheckInput.h"
#include "foundation/Prompt.h"
#include "foundation/Rounding.h"
#include "frame/Rights.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace korvel {

namespace {

// Index order: 0–3 are the year-opening amount, debit accumulation, credit accumulation and
// month-opening amount; 4–7 are the matching quantities. i must lie in 0–7.
double* fieldAt(OpeningFigures& f, int i)
{
    double* fields[8] = {&f.ncJE, &f.jfjeLJ, &f.dfjeLJ, &f.JE, &f.ncSL, &f.jfslLJ, &f.dfslLJ, &f.SL};
    return fields[i];
}

// Read-only view: the const_cast only lets the pointer table be shared, and nothing is written
// through it.
double fieldAt(const OpeningFigures& f, int i) { return *fieldAt(const_cast<OpeningFigures&>(f), i); }

// Orders texts by their GBK bytes rather than by Unicode code points, so lists sort the way GBK
// text compares.
bool textBefore(const QString& a, const QString& b)
{
    const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
    return CompareAsGbk(ua.constData(), int(ua.size()), ub.constData(), int(ub.size())) < 0;
}

// Relation opening ± accumulations = month opening, on rounded units; fx 0 is debit-normal.
bool relationHolds(long long nc, long long jf, long long df, long long je, int fx)
{
    // Example for a debit-normal account: opening 100.00, debit 30.00, credit 10.00 gives 10000 +
    // 3000 − 1000 = 12000 cents, so JE must be 120.00.
    return (fx == 0 ? nc + jf - df : nc - jf + df) == je;
}

// Quantities or foreign-currency figures belong on a row only when its account has property 4 or
// 14, or its auxiliary account has sx 1.
bool quantityKept(int accountSx, int auxSx) { return accountSx == 4 || accountSx == 14 || auxSx == 1; }

// The kinds that may replace each other without the rows meaning something else: 1–2, 3–4, 13–14.
bool sameKindPair(int a, int b) { return a != b && CanonicalKind(a) == CanonicalKind(b); }

// Joins code and name with an underscore, the same form OpeningAccount::text uses for a valid
// account.
QString hostAccountText(const QString& code, const QString& name) { return code + QLatin1Char('_') + name; }

} // namespace

// Missing entries stay zero, text that does not parse reads as 0, and entries past the eighth are
// ignored.
OpeningFigures OpeningFiguresFromTexts(const QStringList& eight)
{
    OpeningFigures f;
    for (int i = 0; i < 8 && i < eight.size(); ++i)
        *fieldAt(f, i) = ParseDecimal(eight[i].trimmed()).value_or(0.0);
    return f;
}

// A figure that is exactly zero shows as an empty cell rather than "0".
QStringList OpeningFiguresAsTexts(const OpeningFigures& f)
{
    QStringList out;
    for (int i = 0; i < 8; ++i)
        out << (fieldAt(f, i) == 0 ? QString() : ShortestNumberText(fieldAt(f, i)));
    return out;
}

// Returns 0 for no data, 1 for quantities only, 2 for amounts only and 3 for both. For example, no
// amounts but some quantity gives 3 − 0 − 2 = 1.
int OpeningDataCode(const OpeningFigures& f)
{
    const bool noAmounts = AmountCents(f.ncJE) == 0 && AmountCents(f.jfjeLJ) == 0 && AmountCents(f.dfjeLJ) == 0
        && AmountCents(f.JE) == 0;
    const bool noQuantities = QuantityUnits(f.ncSL) == 0 && QuantityUnits(f.jfslLJ) == 0
        && QuantityUnits(f.dfslLJ) == 0 && QuantityUnits(f.SL) == 0;
    return 3 - (noQuantities ? 1 : 0) - (noAmounts ? 2 : 0);
}

// Bit 2 means the amount relation holds and bit 1 means the quantity relation holds, so 3 is a
// pass. A January start has no accumulations to check and always passes.
int OpeningRelationTest(const OpeningFigures& f, int fx, bool januaryStart)
{
    if (januaryStart)
        return 3;
    const bool amounts = relationHolds(AmountCents(f.ncJE), AmountCents(f.jfjeLJ), AmountCents(f.dfjeLJ), AmountCents(f.JE), fx);
    const bool quantities = relationHolds(QuantityUnits(f.ncSL), QuantityUnits(f.jfslLJ), QuantityUnits(f.dfslLJ),
                                          QuantityUnits(f.SL), fx);
    return (amounts ? 2 : 0) + (quantities ? 1 : 0);
}

// An account code with no last-level account shows a marker in place of its name, which it does
// not have.
QString OpeningAccount::text() const
{
    return code + QLatin1Char('_') + (invalid ? QStringLiteral("( 非法：非末级科目 )") : name);
}

QString OpeningAux::text() const { return invalid ? QStringLiteral("(非法)") + name : name; }

// readRows must run first: readAccounts adds the codes of rows_ that are missing from the
// last-level accounts.
OpeningBook::OpeningBook(const AccountSetContext& set)
    : file_(set.dbname)
    , year_(set.beginYear)
    , month_(set.beginMonth)
{
    readRows();
    readAccounts();
}

// Rereads only rows and auxiliary accounts. accounts_ keeps its entries, so an invalid code stays
// listed until the book is built again.
void OpeningBook::reload() { readRows(); }

void OpeningBook::readAccounts()
{
    std::vector<OpeningAccount> accounts;
    std::set<QString> codes;
    for (Dataset ds(file_, QStringLiteral("select dm,mc,fx,sx from kjkmEndALL")); !ds.eof(); ds.next()) {
        OpeningAccount a;
        a.code = ds.text(QStringLiteral("dm"));
        a.name = ds.text(QStringLiteral("mc"));
        a.fx = int(ds.integer(QStringLiteral("fx")));
        a.sx = int(ds.integer(QStringLiteral("sx")));
        codes.insert(a.code);
        accounts.push_back(a);
    }
    // insert reports true only for a code not seen yet, so each unknown code is added once, as an
    // invalid entry carrying only its code.
    for (const Row& r : rows_)
        if (codes.insert(r.kjdm).second) {
            OpeningAccount bad;
            bad.code = r.kjdm;
            bad.invalid = true;
            accounts.push_back(bad);
        }
    // A stable sort keeps the read order among entries whose displayed texts are equal.
    std::stable_sort(accounts.begin(), accounts.end(),
                     [](const OpeningAccount& a, const OpeningAccount& b) { return textBefore(a.text(), b.text()); });
    accounts_ = std::move(accounts);
}

// Both lists are read into locals and moved in only after both reads finish. A DbError thrown
// partway therefore leaves the previous lists in place.
void OpeningBook::readRows()
{
    std::vector<AuxRecord> aux;
    for (Dataset ds(file_, QStringLiteral("select id,bh,mc,sx from fzkmGL")); !ds.eof(); ds.next())
        aux.push_back({ds.integer(QStringLiteral("id")), int(ds.integer(QStringLiteral("bh"))),
                       int(ds.integer(QStringLiteral("sx"))), ds.text(QStringLiteral("mc"))});
    std::vector<Row> rows;
    Dataset ds(file_,
               QStringLiteral("select kjdm,fzdm1,kjsx,fzsx,ncJE,jfjeLJ,dfjeLJ,JE,ncSL,jfslLJ,dfslLJ,SL from yeGL "
                              "where year=?1 order by kjdm,fzdm1,id"),
               Params{year_});
    for (; !ds.eof(); ds.next()) {
        Row r;
        r.kjdm = ds.text(QStringLiteral("kjdm"));
        r.fzdm1 = ds.integer(QStringLiteral("fzdm1"));
        r.kjsx = int(ds.integer(QStringLiteral("kjsx")));
        r.fzsx = int(ds.integer(QStringLiteral("fzsx")));
        for (int i = 0; i < 8; ++i)
            *fieldAt(r.f, i) = ds.value(4 + i).toDouble();
        rows.push_back(r);
    }
    aux_ = std::move(aux);
    rows_ = std::move(rows);
}

// Lists three groups: the auxiliary accounts whose bh equals the account's canonical kind (valid);
// those of another kind that still hold rows under this account (invalid); and ids that hold rows
// but no longer exist. Each is paired with the fzsx stored on its first row, or with its own sx
// when it has no row.
std::vector<OpeningAux> OpeningBook::auxFor(const OpeningAccount& a) const
{
    std::map<qint64, int> storedFlag;  // the first row of each auxiliary account of this account
    for (const Row& r : rows_)
        if (r.kjdm == a.code && !storedFlag.count(r.fzdm1))
            storedFlag[r.fzdm1] = r.fzsx;
    const int kind = CanonicalKind(a.sx);
    std::vector<OpeningAux> list;
    std::set<qint64> known;
    for (const AuxRecord& x : aux_) {
        known.insert(x.id);
        // An account without a property has kind 0, so none of its auxiliary accounts is of its
        // kind. Only those still holding rows appear, all of them invalid.
        const bool ofKind = kind != 0 && x.bh == kind;
        if (ofKind) {
            const auto stored = storedFlag.find(x.id);
            list.push_back({x.id, x.mc, false, x.sx, stored != storedFlag.end() ? stored->second : x.sx});
        } else if (storedFlag.count(x.id)) {
            list.push_back({x.id, x.mc, true, x.sx, storedFlag.at(x.id)});
        }
    }
    // Rows on an auxiliary account deleted since: listed so that they can be cleared.
    for (const auto& [id, fzsx] : storedFlag)
        if (id != 0 && !known.count(id))
            list.push_back({id, QStringLiteral("已删除的辅助科目[id=%1]").arg(id), true, fzsx, fzsx});
    std::stable_sort(list.begin(), list.end(),
                     [](const OpeningAux& x, const OpeningAux& y) { return textBefore(x.text(), y.text()); });
    return list;
}

// Sums every row of the pair in rounded units, so duplicate rows read as one balance, then
// converts back to decimals.
OpeningFigures OpeningBook::load(const QString& code, qint64 auxId) const
{
    long long units[8] = {};
    for (const Row& r : rows_)
        if (r.kjdm == code && r.fzdm1 == auxId)
            for (int i = 0; i < 8; ++i)
                units[i] += i < 4 ? AmountCents(fieldAt(r.f, i)) : QuantityUnits(fieldAt(r.f, i));
    OpeningFigures f;
    for (int i = 0; i < 8; ++i)
        *fieldAt(f, i) = i < 4 ? units[i] / 100.0 : units[i] / 10000.0;
    // With the year starting in January there are no accumulations; only the year opening is kept
    // for editing.
    if (month_ == 1)
        f.jfjeLJ = f.dfjeLJ = f.JE = f.jfslLJ = f.dfslLJ = f.SL = 0;
    return f;
}

// Returns -1 without an account, 0 on a pass, or else the first failing rule from 1 to 9. The
// order matters, because an earlier rule hides later ones. The explanation is built only for a
// failure, and only when lines is given.
int ValidateOpeningEntry(const OpeningAccount* account, const std::vector<OpeningAux>& auxList, const OpeningAux* aux,
                         const OpeningFigures& f, bool januaryStart, OpeningMode mode, QStringList* lines)
{
    if (lines)
        lines->clear();
    if (!account)
        return -1;
    // Selection mode is used when an entry is merely picked, so the wording adds likely causes
    // that do not apply while typing and saving.
    const bool onSelection = mode == OpeningMode::Selection;
    const int p = account->sx;
    const int code = OpeningDataCode(f);
    const bool quantityAccount = p == 4 || p == 14;
    // Rule 5: the foreign-currency flag stored with the rows differs from the auxiliary account's
    // current one; with no auxiliary account both sides are 0. Rule 6: the account needs an
    // auxiliary account but data was typed on the account itself. Rule 7: an account or auxiliary
    // that keeps quantities got amounts only (code 2). Rule 8: quantities were typed where neither
    // the auxiliary's sx is 1 nor the account is a quantity account.
    int rule = 0;
    if (account->invalid)
        rule = 1;
    else if (p == 0 && !auxList.empty())
        rule = 2;
    else if (p != 0 && auxList.empty())
        rule = 3;
    else if (aux && aux->invalid)
        rule = 4;
    else if ((aux ? aux->storedSx : 0) != (aux ? aux->currentSx : 0))
        rule = 5;
    else if (p != 0 && !aux && code != 0)
        rule = 6;
    else if (aux && (aux->currentSx == 1 || quantityAccount) && code == 2)
        rule = 7;
    else if ((code == 1 || code == 3) && (!aux || (aux->currentSx != 1 && !quantityAccount)))
        rule = 8;
    else if (OpeningRelationTest(f, account->fx, januaryStart) != 3)
        rule = 9;
    // A pass, or a caller that wants only the rule number, skips building the text.
    if (rule == 0 || !lines)
        return rule;

    const QString e;
    QStringList& l = *lines;
    l << e << QStringLiteral("●非法(0%1)").arg(rule);
    switch (rule) {
    case 1:
        l << QStringLiteral("  该会计科目非末级科目。") << e << QStringLiteral("●产生原因")
          << QStringLiteral("  可能是你先输入了该会计科目的初始余额，")
          << QStringLiteral("  然后又在[会计科目与辅助科目设置]中增加了该会计科目的下级科目。") << e
          << QStringLiteral("●处理方法") << QStringLiteral("  将上面的数据全部清空或全部输入0，再保存，就会清除掉。")
          << QStringLiteral("  ( 可能需要重新选择账套才会从列表中消失 )") << e;
        break;
    case 2:
        l << QStringLiteral("  该会计科目没有要求辅助核算，却有辅助科目。") << e << QStringLiteral("●产生原因")
          << QStringLiteral("  可能是你原来对该会计科目设置了属性(即要求辅助核算)，") << QStringLiteral("  且输入了初始余额，")
          << QStringLiteral("  而后来清除了该会计科目的属性(即不要求辅助核算)。") << e << QStringLiteral("●处理方法")
          << QStringLiteral("  将该会计科目下的全部辅助科目的数据全部清空或全部输入0，再保存，就会清除掉。")
          << QStringLiteral("  ( 可能需要重新选择会计科目，才不会再提示错误。)") << e;
        break;
    case 3:
        l << QStringLiteral("  该会计科目要求辅助核算，却没有辅助科目。") << e << QStringLiteral("●产生原因")
          << QStringLiteral("  你还没有在[会计科目与辅助科目设置]中增加相应的辅助科目。") << e << QStringLiteral("●处理方法")
          << QStringLiteral("  请在[会计科目与辅助科目设置]中增加相应的辅助科目。") << e;
        break;
    case 4:
        l << QStringLiteral("  该辅助科目与该会计科目不配套。") << e << QStringLiteral("●产生原因")
          << QStringLiteral("  可能是你原来对该会计科目设置了一种属性，") << QStringLiteral("  且输入了初始余额，")
          << QStringLiteral("  而后来又对该会计科目设置了另一种属性。") << e << QStringLiteral("●处理方法")
          << QStringLiteral("  将上面的数据全部清空或全部输入0，再保存，就会清除掉。")
          << QStringLiteral("  ( 可能需要重新选择会计科目，该辅助科目才会从右边列表中消失。)") << e;
        break;
    case 5:
        l << QStringLiteral("  对该辅助科目是否进行外币核算有冲突。") << e << QStringLiteral("●产生原因")
          << QStringLiteral("  可能是你原来对该辅助科目设置要/不要外币核算，") << QStringLiteral("  且输入了初始余额，")
          << QStringLiteral("  而后来又对该辅助科目做了相反的设置。") << e << QStringLiteral("●处理方法")
          << QStringLiteral("  将上面的数据全部清空或全部输入0，再保存，就会清除掉。") << QStringLiteral("  然后再输入数据。")
          << QStringLiteral("  ( 可能需要重新选择会计科目，才不会再提示错误。)") << e;
        break;
    case 6:
        l << QStringLiteral("  该会计科目要求辅助核算，所以在会计科目处不能有数据。") << e;
        if (onSelection)
            l << QStringLiteral("●产生原因") << QStringLiteral("  可能是你原来没有对该会计科目设置属性(即不要求辅助核算)")
              << QStringLiteral("  且输入了初始余额，") << QStringLiteral("  而后来又设置了属性(即要求辅助核算)。") << e
              << QStringLiteral("●处理方法") << QStringLiteral("  将上面的数据全部清空或全部输入0，再保存，就会清除掉。")
              << QStringLiteral("  ( 可能需要重新选择账套才不会再提示错误。)") << e;
        else
            l << QStringLiteral("●处理方法") << QStringLiteral("  选择会计科目，还要选择辅助科目，然后再输入数据；") << e;
        break;
    case 7:
        l << QStringLiteral("  该辅助科目要求数量或外币核算，却没有数量或外币数据。") << e;
        if (onSelection)
            l << QStringLiteral("●产生原因") << QStringLiteral("  可能是你原来没有对该会计科目设置数量属性")
              << QStringLiteral("  或者是你原来没有对该辅助科目设置外币属性") << QStringLiteral("  且输入了初始余额，")
              << QStringLiteral("  而后来又做了相反的设置。") << e;
        l << QStringLiteral("●处理方法") << QStringLiteral("  将上面的数量或外币数据补充完整再保存。");
        if (onSelection)
            l << QStringLiteral("  ( 可能需要重新选择辅助科目才不会再提示错误。)");
        l << e;
        break;
    case 8:
        l << (aux ? QStringLiteral("  该辅助科目没有要求数量或外币核算，却有数量或外币数据。")
                  : QStringLiteral("  该会计科目不能有数量或外币数据。"))
          << e;
        if (onSelection) {
            if (aux)
                l << QStringLiteral("●产生原因") << QStringLiteral("  可能是你原来对该会计科目设置了数量属性")
                  << QStringLiteral("  或者是你原来对该辅助科目设置了外币属性") << QStringLiteral("  且输入了初始余额，")
                  << QStringLiteral("  而后来又做了相反的设置。");
            l << e;
        }
        l << QStringLiteral("●处理方法") << QStringLiteral("  将上面的右边一列的数据全部清空或全部输入0，再保存，就会清除掉。");
        if (onSelection)
            l << QStringLiteral("  ( 可能需要重新选择辅助科目才不会再提示错误。)");
        l << e;
        break;
    // Only rule 9, the balance relation, reaches here, since rules 1–8 each have a case.
    default:
        l << e << QStringLiteral("●产生原因") << QStringLiteral("  数据不满足借贷余关系！")
          << QStringLiteral("  对正常余额为借方的科目，应满足：") << QStringLiteral("  年初余额＋月初借方累计－月初贷方累计＝月初余额")
          << QStringLiteral("  对正常余额为贷方的科目，应满足：") << QStringLiteral("  年初余额－月初借方累计＋月初贷方累计＝月初余额")
          << e << QStringLiteral("●处理方法") << QStringLiteral("  检查输入的数据是否有误。")
          << QStringLiteral("  若数据没有错误，则请在[会计科目与辅助科目设置]中检查该科目")
          << QStringLiteral("  的余额方向是否有误，若有误，则改之。") << e;
    }
    return rule;
}

// Deletes every row of the pair for the year and then inserts at most one, both inside one
// transaction. Duplicates therefore collapse into one row, and all-zero figures simply remove the
// balance. The commit is reached only after both statements succeed.
bool WriteOpeningRow(const QString& file, int year, int month, const OpeningAccount& account, const OpeningAux* aux,
                     const OpeningFigures& f, QString* error)
{
    try {
        Connection c(file);
        Transaction t(c);
        const qint64 auxId = aux ? aux->id : 0;
        c.exec(QStringLiteral("DELETE FROM yeGL WHERE year=?1 AND kjdm=?2 AND fzdm1=?3"), Params{year, account.code, auxId});
        if (OpeningDataCode(f) != 0) {
            // In January nothing has accumulated yet, so the accumulations are stored as 0 and the
            // month opening equals the year opening, whatever was typed.
            const bool january = month == 1;
            const double ncJE = RoundAmount(f.ncJE), ncSL = RoundQuantity(f.ncSL);
            c.exec(QStringLiteral("INSERT INTO yeGL (year,month,kjdm,kjsx,fzdm1,fzsx,ncJE,jfjeLJ,dfjeLJ,JE,ncSL,jfslLJ,"
                                  "dfslLJ,SL) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14)"),
                   Params{year, month, account.code, account.sx, auxId, aux ? aux->currentSx : 0, ncJE,
                          january ? 0.0 : RoundAmount(f.jfjeLJ), january ? 0.0 : RoundAmount(f.dfjeLJ),
                          january ? ncJE : RoundAmount(f.JE), ncSL, january ? 0.0 : RoundQuantity(f.jfslLJ),
                          january ? 0.0 : RoundQuantity(f.dfslLJ), january ? ncSL : RoundQuantity(f.SL)});
        }
        t.commit();
        return true;
    } catch (const DbError& e) {
        if (error)
            *error = QString::fromStdString(e.what());
        return false;
    }
}

// Needs right 30/39. Figures that are all zero skip validation, so an invalid balance can still be
// cleared, which is what the explanations tell the user to do.
bool SaveOpeningEntry(const Session& s, OpeningBook& book, const OpeningAccount* account, const std::vector<OpeningAux>& auxList,
                      const OpeningAux* aux, const OpeningFigures& f, QStringList* lines,
                      const std::function<void(const QStringList&)>& explain)
{
    if (lines)
        lines->clear();
    if (!CheckRight(s, 30, 39))
        return false;
    if (!account) {
        ShowMessage(s.prompt, QStringLiteral("请先选择会计科目！"));
        return false;
    }
    const bool withData = OpeningDataCode(f) != 0;
    if (withData && ValidateOpeningEntry(account, auxList, aux, f, book.januaryStart(), OpeningMode::Save, lines) != 0) {
        if (explain && lines)
            explain(*lines);
        ShowMessage(s.prompt, QStringLiteral("没有保存！\n\n原因请见界面上的说明。"));
        return false;
    }
    if (!WriteOpeningRow(book.file(), book.year(), book.month(), *account, aux, f, nullptr)) {
        ShowMessage(s.prompt, QStringLiteral("保存失败！"));
        return false;
    }
    // A failed reread is ignored because the save itself succeeded; the lists just stay stale.
    try {
        book.reload();
    } catch (const DbError&) {
        // The row is written; the lists only show it once they can be read again.
    }
    ShowMessage(s.prompt, withData ? QStringLiteral("保存成功！\n\n注：\n\n全部完成后，应点击下方的[全面检测]，\n并显示“正确”字样才算通过。")
                                   : QStringLiteral("保存成功！"));
    return true;
}

namespace {

QString totalText(long long cents) { return ShortestNumberText(cents / 100.0); }

// t[0..3] are the debit-normal totals and t[4..7] the credit-normal totals, in fieldAt's amount
// order. side doubles as fx when relationHolds is called. Section three compares year openings and
// month openings across the two sides.
QString balanceMessage(const long long t[8])
{
    const QString debitHead = QStringLiteral("一、正常余额方向为借方的科目：\n　　年初余    额 =");
    const QString creditHead = QStringLiteral("二、正常余额方向为贷方的科目：\n　　年初余    额 =");
    QString m;
    for (int side = 0; side < 2; ++side) {
        const long long* s = t + 4 * side;
        m += (side == 0 ? debitHead : creditHead) + totalText(s[0]) + QStringLiteral("\n　　月初借方累计 =") + totalText(s[1])
            + QStringLiteral("\n　　月初贷方累计 =") + totalText(s[2]) + QStringLiteral("\n　　月初余    额 =") + totalText(s[3])
            + QStringLiteral("\n\n");
        m += relationHolds(s[0], s[1], s[2], s[3], side) ? QStringLiteral("　　满足") : QStringLiteral("　　不满足");
        m += side == 0 ? QStringLiteral("[ 年初余额 + 月初借方累计 - 月初贷方累计 = 月初余额 ]\n\n")
                       : QStringLiteral("[ 年初余额 - 月初借方累计 + 月初贷方累计 = 月初余额 ]\n\n");
    }
    if (t[0] == t[4] && t[3] == t[7])
        m += QStringLiteral("三、两类科目的金额关系【★★★ 正确 ★★★】！");
    else
        m += QStringLiteral("三、两类科目的金额关系【★★★ 错误 ★★★】！信息如下：\n\n    借方科目年初余额 － 贷方科目年初余额 ＝ ")
            + totalText(t[0] - t[4]) + QStringLiteral("\n    借方科目月初余额 － 贷方科目月初余额 ＝ ") + totalText(t[3] - t[7]);
    m += QStringLiteral("\n\n注：本处检测的是全部科目的借方合计与贷方合计是否相等，\n    该数字与资产负债表的合计数不一定相等；\n"
                        "    因为资产负债表是借贷方混合计算，如：累计折旧从固定资产中扣减。");
    return m;
}

} // namespace

// Walks the year's rows in order and stops at the first failing one. Per row the checks run in
// this order: the account is last-level (mj ≠ 0); the stored property matches; the auxiliary
// account exists; its presence and kind fit the account; its currency flag matches; quantities
// appear only where kept; the balance relation holds. Passing rows add their amounts to their
// side's totals.
OpeningCheck RunOpeningCheck(const QString& file, int year, bool repair)
{
    OpeningCheck out;
    if (file.isEmpty()) {
        out.message = QStringLiteral("请先选择一个账套！");
        return out;
    }
    Connection c(file);
    struct Account {
        QString mc;
        int fx = 0, sx = 0;
    };
    std::map<QString, Account> accounts;
    for (Statement st(c, QStringLiteral("select dm,mc,fx,sx from kjkmGL where mj <> 0")); st.step();)
        accounts[st.value(0).toString()] = {st.value(1).toString(), st.value(2).toInt(), st.value(3).toInt()};
    struct Aux {
        QString mc;
        int bh = 0, sx = 0;
    };
    std::map<qint64, Aux> aux;
    for (Statement st(c, QStringLiteral("select id,mc,bh,sx from fzkmGL")); st.step();)
        aux[st.value(0).toLongLong()] = {st.value(1).toString(), st.value(2).toInt(), st.value(3).toInt()};

    // Reading alone takes no write lock: only a check that may repair begins a transaction.
    std::optional<Transaction> t;
    if (repair)
        t.emplace(c);
    long long totals[8] = {};
    bool any = false;
    QString failure;
    {
        Statement rows(c, QStringLiteral("select id,kjdm,fzdm1,kjsx,fzsx,ncJE,jfjeLJ,dfjeLJ,JE,ncSL,jfslLJ,dfslLJ,SL "
                                         "from yeGL where year=?1 order by kjdm,fzdm1,id"),
                       Params{year});
        const QString ask = QStringLiteral("请点击左列该科目查看说明。");
        const QString askBoth = QStringLiteral("请点击左列该科目、辅助科目查看说明。");
        // failure is checked here as well as by each break, so that once a message is set no
        // further row is read.
        while (failure.isEmpty() && rows.step()) {
            any = true;
            const QString kjdm = rows.value(1).toString();
            const qint64 fzdm1 = rows.value(2).toLongLong();
            const int kjsx = rows.value(3).toInt(), fzsx = rows.value(4).toInt();
            const auto acc = accounts.find(kjdm);
            if (acc == accounts.end()) {
                failure = QStringLiteral("非法(a)：\n\n会计代码为[") + kjdm + QStringLiteral("]的科目非法\n\n不是末级科目！\n\n") + ask;
                out.invalid << kjdm;
                break;
            }
            const Account& a = acc->second;
            const QString accountText = hostAccountText(kjdm, a.mc);
            const QString changedProperty = QStringLiteral("非法(b)：\n\n") + accountText
                + QStringLiteral("\n\n已经输入了初始余额，又更改了其核算属性！\n\n") + ask;
            if (kjsx != a.sx) {
                // Only a change within a kind pair can be repaired, and only when repair is on.
                // For example, a row stored with 13 under an account now 14 is rewritten to 14; a
                // change from 0 to 13 is always a failure.
                if (!sameKindPair(kjsx, a.sx) || !repair) {
                    failure = changedProperty;
                    out.invalid << accountText;
                    break;
                }
                c.exec(QStringLiteral("UPDATE yeGL SET kjsx=?1 WHERE id=?2"), Params{a.sx, rows.value(0)});
                out.repaired << QStringLiteral("%1：核算属性 %2 → %3").arg(accountText).arg(kjsx).arg(a.sx);
            }
            // fzdm1 0 means the row sits on the account itself, so no lookup is done.
            const auto x = fzdm1 != 0 ? aux.find(fzdm1) : aux.end();
            if (fzdm1 != 0 && x == aux.end()) {
                failure = QStringLiteral("非法(g)：\n\n") + accountText + QStringLiteral("\n\n辅助科目[id=%1]已被删除，却还有初始余额！\n\n").arg(fzdm1)
                    + askBoth;
                out.invalid << accountText + QStringLiteral(" / [id=%1]").arg(fzdm1);
                break;
            }
            const QString auxName = x != aux.end() ? x->second.mc : QString();
            const int auxSx = x != aux.end() ? x->second.sx : 0;
            const int kind = CanonicalKind(a.sx);
            // Rows the entry would call 02, 04 or 06: the account's property changed under them.
            if ((a.sx == 0) != (fzdm1 == 0) || (x != aux.end() && x->second.bh != kind)) {
                failure = changedProperty;
                out.invalid << accountText + (auxName.isEmpty() ? QString() : QStringLiteral(" / ") + auxName);
                break;
            }
            if (fzdm1 != 0 && fzsx != auxSx) {
                failure = QStringLiteral("非法(c)：\n\n辅助科目  ") + auxName + QStringLiteral("\n\n已经输入了初始余额，又更改了其外币属性！\n\n") + ask;
                out.invalid << accountText + QStringLiteral(" / ") + auxName;
                break;
            }
            const QString middle = accountText + QStringLiteral("\n\n") + auxName + QStringLiteral("\n\n");
            long long cents[4];
            for (int i = 0; i < 4; ++i)
                cents[i] = AmountCents(rows.value(5 + i).toDouble());
            bool quantities = false;
            for (int i = 0; i < 4; ++i)
                quantities = quantities || QuantityUnits(rows.value(9 + i).toDouble()) != 0;
            // Any nonzero rounded quantity among the four counts, even when the amounts are zero.
            if (quantities && !quantityKept(a.sx, auxSx)) {
                failure = QStringLiteral("非法(d)：\n\n") + middle + QStringLiteral("没有要求数量或外币核算，却有相关数据！\n\n") + askBoth;
                out.invalid << accountText + (auxName.isEmpty() ? QString() : QStringLiteral(" / ") + auxName);
                break;
            }
            if (!relationHolds(cents[0], cents[1], cents[2], cents[3], a.fx)) {
                failure = (a.fx == 0 ? QStringLiteral("非法(e)：\n\n") : QStringLiteral("非法(f)：\n\n")) + middle
                    + QStringLiteral("金额数据不满足借贷余关系！\n\n") + askBoth;
                out.invalid << accountText + (auxName.isEmpty() ? QString() : QStringLiteral(" / ") + auxName);
                break;
            }
            for (int i = 0; i < 4; ++i)
                totals[(a.fx == 0 ? 0 : 4) + i] += cents[i];
        }
    }
    // Repairs made before a later failure are still committed; a check that repaired nothing ends
    // its transaction without commit.
    if (t && !out.repaired.isEmpty())
        t->commit();
    // A year with no rows reports the empty table and sets no totals, so passed stays at its
    // default.
    if (!any) {
        out.message = QStringLiteral("余额表为空！\r\r注：\r如果所有科目均无余额，则可以都不输入，\r即：本步【账套初始数据录入】可以不做。");
        return out;
    }
    if (!failure.isEmpty()) {
        out.message = failure;
        return out;
    }
    for (int i = 0; i < 8; ++i)
        out.totals[i] = totals[i] / 100.0;
    out.message = balanceMessage(totals);
    // The check passes when both the year-opening and the month-opening totals of the debit-normal
    // side equal those of the credit-normal side.
    out.passed = totals[0] == totals[4] && totals[3] == totals[7];
    return out;
}

// Repair is turned on only when the user holds right 30/39. A DbError becomes the message in a
// fresh result, and the repairs are shown before the check's own message.
OpeningCheck FullOpeningCheck(const Session& s, const QString& file, int year)
{
    OpeningCheck out;
    try {
        out = RunOpeningCheck(file, year, RightRefusal(s.app.userRights, 30, 39).isEmpty());
    } catch (const DbError& e) {
        out = OpeningCheck{};
        out.message = QStringLiteral("检测失败！\n\n") + QString::fromStdString(e.what());
    }
    if (!out.repaired.isEmpty())
        ShowMessage(s.prompt, QStringLiteral("以下初始余额的核算属性已随会计科目更正：\n\n") + out.repaired.join(QLatin1Char('\n')));
    ShowMessage(s.prompt, out.message);
    return out;
}

} // namespace korvel
