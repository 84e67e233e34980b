/*
 * Reads, writes, deletes and renumbers vouchers in the pzGL line table, where one voucher is every
 * line sharing year, month and pzh. LoadVoucher fills a grid from the lines joined to the account
 * and auxiliary tables, and keeps a SHA-256 fingerprint of the stored lines. SaveVoucher and
 * DeleteVoucher recompute that fingerprint inside their transaction and refuse when it differs, so
 * a voucher changed elsewhere after loading is not overwritten. SaveVoucher checks rights, header
 * and number, and runs ValidateVoucher. It then deletes removed lines, inserts rows that have no
 * id and updates the modified ones.
 */
#include "vouchers/VoucherStore.h"

#include "database/Database.h"
#include "database/Dataset.h"
#include "database/MyDBUtils.h"
#include "foundation/Gbk.h"
#include "foundation/Periods.h"
#include "foundation/Prompt.h"
#include "foundation/Rounding.h"
#include "foundation/Settings.h"
#include "frame/Rights.h"

#include <QCryptographicHash>
#include <QDate>
#include <QSet>

#include <sqlite3.h>

namespace korvel {

namespace {

// Module number passed to CheckRight. The rights asked below are 52 to add, 55 or 56 to modify
// one's own or another's voucher, and 53 or 54 to delete.
constexpr int kDailyWork = 50;

const QString kAutoDeleteReminder = QStringLiteral(
    "提醒：本号凭证为系统自动产生，即使需要重新结账，\n      即重做[期末处理]，也不必手工删除。\n\n      在运行[日常业务]-[期末处理]时，系统将：\n"
    "    1)自动删除这些自动产生的凭证，\n      同时重新产生新的自动凭证；\n    2)对自动凭证重新编号。");
const QString kAfterBookkeepingPeriod = QStringLiteral(
    "你所输入的日期不是记账年月[即：默认输入凭证的年月]，保存吗？\n\n注：软件允许增、删、改任何月份的凭证，这里仅作为提醒。  \n\n\n"
    "　　记账年月的变化规律是：\n\n　　在【期末处理】处处理了 4月份后，这里就会默认处在 5月份，\n\n"
    "　　　　　　　　　　处理了 5月份后，这里就会默认处在 6月份，\n\n　　　　　　　　　　...... 以此类推。\n\n"
    "　　　　　　　　　　再去处理了 4月份后，这里又会处在 5月份。");
const QString kBeforeBookkeepingPeriod = QStringLiteral(
    "该凭证是已经结账(即【期末处理】)过的月份，保存吗？\n\n注：软件允许增、删、改任何月份的凭证，这里仅作为提醒。\n\n"
    "    但是，对已结账(即[期末处理])过的月份的凭证再变动，\n    在全部完成后，还应再去运行[期末处理]，以确保正确。\n"
    "   (从变动的月份开始，一直运行到最近的月份)。");
const QString kNumberExists = QStringLiteral("该凭证号已经存在，请更换！");
const QString kChangedElsewhere = QStringLiteral("该凭证在调出后已被别处修改或删除，本次没有保存！\n\n请点击【放弃】，重新调出该凭证后再修改。");

const QString kLineColumns = QStringLiteral(
    "p.id, p.year, p.month, p.day, p.pzh, p.fjs, p.zy, p.kjdm, p.kjsx, p.fzdm1, p.fzsx, p.fzdm2, p.jfje, p.dfje, "
    "p.jfsl, p.jfdj, p.dfsl, p.dfdj, p.qtxx1, p.qtxx2, p.bz, p.zdRen, p.zgRen, p.jzRen, p.shRen, p.IsAuto, "
    "k.mc, k.sx, k.lb, k.fx, f.mc, f.sx, u.mc");

// A digest of every stored column of the voucher's lines, in id order.
QString fingerprintOf(const Connection& c, int year, int month, int pzh)
{
    Statement q(c, QStringLiteral("select * from pzGL where year = ?1 and month = ?2 and pzh = ?3 order by id"), {year, month, pzh});
    QCryptographicHash hash(QCryptographicHash::Sha256);
    while (q.step()) {
        for (int i = 0; i < q.columnCount(); ++i) {
            // Each value is followed by 0x1f and each line by 0x1e, so the values "ab","c" and
            // "a","bc" give different digests.
            hash.addData(q.value(i).toString().toUtf8());
            hash.addData(QByteArrayView("\x1f", 1));
        }
        hash.addData(QByteArrayView("\x1e", 1));
    }
    return QString::fromLatin1(hash.result().toHex());
}

bool numberExists(const Connection& c, int year, int month, int pzh)
{
    return !c.scalar(QStringLiteral("select id from pzGL where year = ?1 and month = ?2 and pzh = ?3 limit 1"), {year, month, pzh}).isNull();
}

SaveOutcome refuse(Prompt& prompt, const QString& text, CellRef at = {})
{
    SaveOutcome o;
    o.result = SaveResult::Refused;
    o.message = text;
    o.at = at;
    // An empty text shows nothing; it is used after a failed CheckRight or a declined question.
    if (!text.isEmpty())
        prompt.message(text);
    return o;
}

// Why a row cannot be written as it stands: an account that takes no postings, an auxiliary
// account that is gone. Empty when every row is usable.
QString unusableReference(const Connection& c, const VoucherGrid& grid)
{
    // Both statements are prepared once and rebound for each row; the first failing row ends the
    // search. mj <> 0 is the same account filter that LoadVoucher and CompleteRowsFromCodes use.
    Statement account(c, QStringLiteral("select 1 from kjkmGL where dm = ?1 and mj <> 0"));
    Statement aux(c, QStringLiteral("select 1 from fzkmGL where id = ?1"));
    for (int r = 0; r < int(grid.size()); ++r) {
        const auto& row = grid[size_t(r)];
        const QString head = QStringLiteral("第") + QString::number(r + 1) + QStringLiteral("行：");
        account.rebind({row[kColKjdm].trimmed()});
        if (!account.step())
            return head + QStringLiteral("会计科目代码 ") + row[kColKjdm].trimmed() + QStringLiteral(" 不是末级会计科目，或不在科目表中！");
        for (const int col : {kColFzdm1, kColFzdm2}) {
            const qint64 id = row.text(col).toLongLong();
            // Ids of 0 or less mean no auxiliary account or counterpart unit, and are not looked
            // up.
            if (id <= 0)
                continue;
            aux.rebind({id});
            if (!aux.step())
                return head + QStringLiteral("辅助科目 ") + QString::number(id) + QStringLiteral(" 不存在！");
        }
    }
    return {};
}

QVariantList lineValues(const VoucherLineCells& row, const VoucherHeader& h, int xh)
{
    // Values ?1–?21 follow kWrittenColumns. Insert adds the four people as ?22–?25; update adds
    // the id and the old year, month and number there. The summary is cut to 48 GBK bytes, the
    // bill number to 8 characters, and bz becomes "1" or empty.
    return {h.year, h.month, h.day, h.pzh, h.fjs, xh, GbkLeft(row[kColZy].trimmed(), 48),
            RoundAmount(row.number(kColJfje)), RoundAmount(row.number(kColDfje)), row[kColKjdm].trimmed(),
            row.text(kColSx).toInt(), row.text(kColFzdm1).toLongLong(), row.text(kColFzsx).toInt(),
            row.text(kColFzdm2).toLongLong(), row[kColQtxx1].trimmed(), row[kColQtxx2].trimmed().left(8),
            RoundQuantity(row.number(kColJfsl)), RoundQuantity(row.number(kColJfdj)),
            RoundQuantity(row.number(kColDfsl)), RoundQuantity(row.number(kColDfdj)),
            row[kColBz].trimmed() == QLatin1String("1") ? QStringLiteral("1") : QString()};
}

const QString kWrittenColumns = QStringLiteral(
    "year, month, day, pzh, fjs, XhInPzh, zy, jfje, dfje, kjdm, kjsx, fzdm1, fzsx, fzdm2, qtxx1, qtxx2, jfsl, jfdj, dfsl, dfdj, bz");

bool isOwn(const Session& s, const LoadedVoucher& v) { return v.people.zd.trimmed() == s.app.userName.trimmed(); }

} // namespace

LoadedVoucher LoadVoucher(const QString& file, int year, int month, int pzh, bool entryOrder)
{
    Connection c(file);
    LoadedVoucher v;
    v.header = VoucherHeader{year, month, 0, pzh, 0};
    // Entry order follows XhInPzh, the grid position SaveVoucher writes. Otherwise lines sort by
    // ascending credit, so lines with credit 0 come first. The joins match only accounts with mj
    // <> 0 and auxiliary ids of 1 or more, so a stale code leaves its name cells empty.
    Statement q(c,
                QStringLiteral("select ") + kLineColumns
                    + QStringLiteral(" from pzGL as p left join kjkmGL as k on k.dm = p.kjdm and k.mj <> 0 "
                                     "left join fzkmGL as f on f.id = p.fzdm1 and p.fzdm1 >= 1 "
                                     "left join fzkmGL as u on u.id = p.fzdm2 and p.fzdm2 >= 1 "
                                     "where p.year = ?1 and p.month = ?2 and p.pzh = ?3 ")
                    + (entryOrder ? QStringLiteral("order by p.XhInPzh, p.id") : QStringLiteral("order by p.dfje, p.jfje, p.id")),
                {year, month, pzh});
    auto num = [&](int i) { return CellNumber(q.value(i).toDouble()); };
    while (q.step()) {
        // Header, people and auto flag come from the first line only; SaveVoucher writes the same
        // values to every line.
        if (v.grid.empty()) {
            v.header.day = q.value(3).toInt();
            v.header.fjs = q.value(5).toInt();
            v.people = VoucherPeople{q.value(21).toString(), q.value(22).toString(), q.value(23).toString(), q.value(24).toString()};
            v.isAuto = q.value(25).toInt() != 0;
        }
        VoucherLineCells row;
        row[kColZy] = q.value(6).toString();
        const bool accountFound = !q.value(26).isNull();
        row[kColKjmc] = q.value(26).toString();
        row[kColSx] = accountFound ? q.value(27).toString() : QString();
        row[kColLb] = accountFound ? q.value(28).toString() : QString();
        row[kColFx] = accountFound ? q.value(29).toString() : QString();
        // Without a found auxiliary account the flag is "0", which is the value ValidateVoucher
        // compares with the stored flag.
        const bool auxFound = q.value(9).toLongLong() >= 1 && !q.value(30).isNull();
        row[kColFzmc] = auxFound ? q.value(30).toString() : QString();
        row[kColFzsx] = auxFound ? q.value(31).toString() : QStringLiteral("0");
        row[kColFzmc2] = q.value(32).toString();
        row[kColJfje] = num(12);
        row[kColDfje] = num(13);
        row[kColKjdm] = q.value(7).toString();
        row[kColFzdm1] = QString::number(q.value(9).toLongLong());
        row[kColFzdm2] = QString::number(q.value(11).toLongLong());
        row[kColQtxx1] = q.value(18).toString();
        row[kColQtxx2] = q.value(19).toString();
        row[kColJfsl] = num(14);
        row[kColJfdj] = num(15);
        row[kColDfsl] = num(16);
        row[kColDfdj] = num(17);
        row[kColBz] = q.value(20).toString();
        row[kColId] = QString::number(q.value(0).toLongLong());
        // The stored properties keep what the line was written with, while columns 7 and 9 hold
        // the current ones.
        row[kColKjsxStored] = QString::number(q.value(8).toInt());
        row[kColFzsxStored] = QString::number(q.value(10).toInt());
        v.grid.push_back(row);
    }
    NumberVoucherRows(v.grid);
    // Hashes every pzGL column of the lines, not only the ones shown.
    v.fingerprint = fingerprintOf(c, year, month, pzh);
    return v;
}

bool VoucherLinesInEntryOrder(const QString& settingsFile) { return RunParamOn(settingsFile, QStringLiteral("PZOrder")); }

int HighestVoucherNumber(const QString& file, int year, int month)
{
    const Connection c(file);
    return c.scalar(QStringLiteral("select max(pzh) from pzGL where year = ?1 and month = ?2"), {year, month}).toInt();
}

int OfferedVoucherNumber(const QString& file, int year, int month, int current)
{
    const int highest = HighestVoucherNumber(file, year, month);
    // Example: with highest 7, a current of 7 offers 8 and a current of 5 stays 5. A month with no
    // vouchers gives highest 0 and keeps current.
    return highest > 0 && current >= highest ? current + 1 : current;
}

SaveOutcome SaveVoucher(const Session& s, const AccountSetContext& set, VoucherDraft& draft)
{
    Prompt& prompt = s.prompt;
    VoucherHeader& h = draft.header;
    const bool modifying = draft.state == EditState::Modifying;
    if (modifying) {
        if (!draft.loaded.exists())
            return refuse(prompt, QStringLiteral("没有找到要修改的凭证！"));
        if (draft.loaded.isAuto)
            return refuse(prompt, kAutoNotChangeable);
        if (!CheckRight(s, kDailyWork, isOwn(s, draft.loaded) ? 55 : 56))
            return refuse(prompt, {});
    } else if (!CheckRight(s, kDailyWork, 52)) {
        return refuse(prompt, {});
    }

    const VoucherHeader& was = draft.loaded.header;
    // A changed date or number counts as an edit even when no cell was touched.
    if (modifying && (h.year != was.year || h.month != was.month || h.day != was.day || h.pzh != was.pzh))
        draft.dirty = true;
    // Only a new voucher without edits stops here; an edited voucher always goes on.
    if (!modifying && !draft.dirty) {
        SaveOutcome o;
        o.result = SaveResult::NothingChanged;
        o.message = QStringLiteral("没有修改，不必保存！");
        prompt.message(o.message);
        return o;
    }
    // Year and month are checked before QDate is built from them. For example, day 30 of February
    // 2024, which has 29 days, is refused.
    if (h.month < 1 || h.month > 12 || h.year < 1 || h.year > 9999)
        return refuse(prompt, QStringLiteral("年月非法！请修改！"));
    if (h.day < 1 || h.day > QDate(h.year, h.month, 1).daysInMonth())
        return refuse(prompt, QStringLiteral("日 大于该月份的最大日期，非法！请修改！"));
    if (ComparePeriods(h.year, h.month, set.beginYear, set.beginMonth) > 0)
        return refuse(prompt, QStringLiteral("年月小于账套的启用年月，非法！请修改！"));
    // A result of zero asks nothing. A negative and a positive result each ask their own question,
    // and answering No stops the save with no message.
    const int vsBookkeeping = ComparePeriods(h.year, h.month, set.jzYear, set.jzMonth);
    if (vsBookkeeping < 0 && !prompt.askYesNo(kAfterBookkeepingPeriod))
        return refuse(prompt, {});
    if (vsBookkeeping > 0 && !prompt.askYesNo(kBeforeBookkeepingPeriod))
        return refuse(prompt, {});
    if (h.fjs < 0)
        return refuse(prompt, QStringLiteral("附件数非法！请修改！"));
    if (!draft.nextFreeNumber && h.pzh <= 0)
        return refuse(prompt, QStringLiteral("非法凭证号，请更换！"));

    // The day is left out, so changing only the day needs no duplicate check.
    const bool numberMoved = modifying && (h.year != was.year || h.month != was.month || h.pzh != was.pzh);
    try {
        // An early check gives a quick message. It is repeated inside the transaction because the
        // number can be taken in between. insertBefore makes room instead.
        if (!draft.nextFreeNumber && !draft.insertBefore && (!modifying || numberMoved)) {
            const Connection c(set.dbname);
            if (numberExists(c, h.year, h.month, h.pzh))
                return refuse(prompt, kNumberExists);
        }
    } catch (const DbError& e) {
        return refuse(prompt, QStringLiteral("保存失败：") + QString::fromUtf8(e.what()));
    }
    // The update sets year, month and pzh from the new header while matching the old ones, so an
    // unmarked line would stay under the old number.
    if (modifying && (numberMoved || h.day != was.day || h.fjs != was.fjs)) {
        for (auto& row : draft.grid)
            row.markModified();
    }

    // No rows, or a single row without a code, is not saved; the draft is reset to one blank
    // numbered row.
    if (draft.grid.empty() || (draft.grid.size() == 1 && draft.grid.front()[kColKjdm].trimmed().isEmpty())) {
        // Modifying keeps the stored voucher: removing one takes the delete button and its rights.
        draft.grid.assign(1, VoucherLineCells{});
        NumberVoucherRows(draft.grid);
        SaveOutcome o;
        o.result = SaveResult::Incomplete;
        o.message = QStringLiteral("凭证不完整：只有一行，没有保存！");
        prompt.message(o.message);
        return o;
    }

    CellRef at;
    // ValidateVoucher has already shown its message, and it may have rewritten cells even when it
    // refuses.
    if (!ValidateVoucher(prompt, s.app.settingsFile(), draft.grid, draft.state, at)) {
        SaveOutcome o;
        o.result = SaveResult::Refused;
        o.at = at;
        return o;
    }

    // An edit with maker options can keep the stored maker, and can keep the other three stored
    // names.
    VoucherPeople people{s.app.userName, set.dwzg, set.dwjz, set.dwsh};
    if (modifying && draft.maker) {
        if (!draft.maker->replaceMaker)
            people.zd = draft.loaded.people.zd;
        if (!draft.maker->refreshPeople) {
            people.zg = draft.loaded.people.zg;
            people.jz = draft.loaded.people.jz;
            people.sh = draft.loaded.people.sh;
        }
    }

    SaveOutcome o;
    try {
        Connection c(set.dbname);
        Transaction t(c);
        // Compared under the old number inside the transaction; every refusal from here on returns
        // before t.commit().
        if (modifying && fingerprintOf(c, was.year, was.month, was.pzh) != draft.loaded.fingerprint)
            return refuse(prompt, kChangedElsewhere);
        if (draft.nextFreeNumber) {
            // coalesce starts an empty month at 1; otherwise a max of 12 gives 13. h.pzh is
            // updated, so the lines and o.pzh receive it.
            h.pzh = c.scalar(QStringLiteral("select coalesce(max(pzh), 0) + 1 from pzGL where year = ?1 and month = ?2"), {h.year, h.month}).toInt();
        } else if (draft.insertBefore) {
            // With pzh 5, vouchers 5 and 6 become 6 and 7, freeing 5.
            c.exec(QStringLiteral("update pzGL set pzh = pzh + 1 where year = ?1 and month = ?2 and pzh >= ?3"), {h.year, h.month, h.pzh});
        } else if ((!modifying || numberMoved) && numberExists(c, h.year, h.month, h.pzh)) {
            return refuse(prompt, kNumberExists);
        }
        const QString unusable = unusableReference(c, draft.grid);
        if (!unusable.isEmpty())
            return refuse(prompt, unusable + QStringLiteral("\n\n没有保存！"));

        if (modifying) {
            // Stored lines whose id is no longer in the grid were removed by the user and are
            // deleted.
            QSet<qint64> kept;
            for (const auto& row : draft.grid) {
                if (!row[kColId].trimmed().isEmpty())
                    kept.insert(row[kColId].toLongLong());
            }
            Statement stored(c, QStringLiteral("select id from pzGL where year = ?1 and month = ?2 and pzh = ?3"), {was.year, was.month, was.pzh});
            QList<qint64> gone;
            while (stored.step()) {
                if (!kept.contains(stored.value(0).toLongLong()))
                    gone << stored.value(0).toLongLong();
            }
            for (const qint64 id : gone)
                c.exec(QStringLiteral("delete from pzGL where id = ?1"), {id});
        }
        const QString people4 = QStringLiteral(", zdRen, zgRen, jzRen, shRen");
        Statement insert(c, QStringLiteral("insert into pzGL (") + kWrittenColumns + people4
                                + QStringLiteral(") values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23, ?24, ?25)"));
        QString sets;
        // Builds "year = ?1, …, bz = ?21" from the same list, so the update binds in lineValues'
        // order.
        const QStringList cols = kWrittenColumns.split(QStringLiteral(", "));
        for (int i = 0; i < cols.size(); ++i)
            sets += (i ? QStringLiteral(", ") : QString()) + cols[i] + QStringLiteral(" = ?") + QString::number(i + 1);
        Statement update(c, QStringLiteral("update pzGL set ") + sets
                                + QStringLiteral(" where id = ?22 and year = ?23 and month = ?24 and pzh = ?25"));
        for (int r = 0; r < int(draft.grid.size()); ++r) {
            const auto& row = draft.grid[size_t(r)];
            // XhInPzh is the grid position counted from 1.
            QVariantList values = lineValues(row, h, r + 1);
            const QString id = row[kColId].trimmed();
            if (id.isEmpty()) {
                // New rows are inserted and their ids collected, while kept rows add their stored
                // id, so o.ids follows grid order.
                insert.rebind(values << people.zd << people.zg << people.jz << people.sh);
                insert.step();
                o.ids.push_back(c.lastInsertId());
                continue;
            }
            // Unchanged rows are not written. An update that changes anything but exactly one line
            // means that line was moved or deleted elsewhere, and the save is refused.
            if (row.modified()) {
                update.rebind(values << id.toLongLong() << was.year << was.month << was.pzh);
                update.step();
                if (sqlite3_changes(c.handle()) != 1)
                    return refuse(prompt, kChangedElsewhere);
            }
            o.ids.push_back(id.toLongLong());
        }
        // The header and the people are the voucher's: every line carries the same.
        c.exec(QStringLiteral("update pzGL set day = ?4, fjs = ?5, zdRen = ?6, zgRen = ?7, jzRen = ?8, shRen = ?9 "
                              "where year = ?1 and month = ?2 and pzh = ?3"),
               {h.year, h.month, h.pzh, h.day, h.fjs, people.zd, people.zg, people.jz, people.sh});
        t.commit();
    } catch (const DbError& e) {
        return refuse(prompt, QStringLiteral("保存失败：") + QString::fromUtf8(e.what()));
    }
    o.result = SaveResult::Saved;
    o.pzh = h.pzh;
    // Only dirty is reset; the draft's loaded voucher and fingerprint are not touched here.
    draft.dirty = false;
    return o;
}

QString CompleteRowsFromCodes(const QString& file, VoucherGrid& grid)
{
    // Fills each row's account cells from its code, and the auxiliary and counterpart names from
    // their ids. It returns the first problem as text, with earlier rows already filled. Stored
    // properties are set only where empty.
    const Connection c(file);
    Statement account(c, QStringLiteral("select mc, sx, lb, fx from kjkmGL where dm = ?1 and mj <> 0"));
    Statement aux(c, QStringLiteral("select mc, sx, bh, flMC from fzkmGL where id = ?1"));
    for (int r = 0; r < int(grid.size()); ++r) {
        auto& row = grid[size_t(r)];
        const QString head = QStringLiteral("第") + QString::number(r + 1) + QStringLiteral("行：");
        const QString code = row[kColKjdm].trimmed();
        account.rebind({code});
        if (code.isEmpty() || !account.step())
            return head + QStringLiteral("会计科目代码 ") + code + QStringLiteral(" 不是末级会计科目，或不在科目表中！");
        const int sx = account.value(1).toInt();
        row[kColKjmc] = account.value(0).toString();
        row[kColSx] = QString::number(sx);
        row[kColLb] = account.value(2).toString();
        row[kColFx] = account.value(3).toString();
        if (row[kColKjsxStored].trimmed().isEmpty())
            row[kColKjsxStored] = row[kColSx];
        const qint64 fz = row.text(kColFzdm1).toLongLong();
        row[kColFzsx] = QStringLiteral("0");
        row[kColFzmc].clear();
        if (fz > 0) {
            if (sx == 0)
                return head + QStringLiteral("会计科目 ") + code + QStringLiteral(" 没有设置辅助核算，不能带辅助科目 ") + QString::number(fz) + QStringLiteral("！");
            aux.rebind({fz});
            // Kinds pair up as 2 with 1, 4 with 3 and 14 with 13, so an account with sx 4 accepts
            // an auxiliary account with bh 3 or 4. A non-empty flMC must equal the account code.
            const int kind = sx == 2 ? 1 : sx == 4 ? 3 : sx == 14 ? 13 : sx;
            const auto pairOf = [](int bh) { return bh == 2 ? 1 : bh == 4 ? 3 : bh == 14 ? 13 : bh; };
            if (!aux.step() || pairOf(aux.value(2).toInt()) != kind
                || !(aux.value(3).toString().trimmed().isEmpty() || aux.value(3).toString().trimmed() == code))
                return head + QStringLiteral("辅助科目 ") + QString::number(fz) + QStringLiteral(" 不存在，或不能用于会计科目 ") + code + QStringLiteral("！");
            row[kColFzmc] = aux.value(0).toString();
            row[kColFzsx] = QString::number(aux.value(1).toInt());
        }
        if (row[kColFzsxStored].trimmed().isEmpty())
            row[kColFzsxStored] = row[kColFzsx];
        const qint64 unit = row.text(kColFzdm2).toLongLong();
        row[kColFzmc2].clear();
        if (unit > 0) {
            aux.rebind({unit});
            // The counterpart must have bh 7.
            if (!aux.step() || aux.value(2).toInt() != 7)
                return head + QStringLiteral("对方单位 ") + QString::number(unit) + QStringLiteral(" 不是单位类的辅助科目！");
            row[kColFzmc2] = aux.value(0).toString();
        }
    }
    NumberVoucherRows(grid);
    return {};
}

DeleteResult DeleteVoucher(const Session& s, const AccountSetContext& set, const LoadedVoucher& loaded)
{
    // When nothing is loaded, right 53 is asked. The user confirms before the existence check, so
    // an empty voucher is confirmed and then reported as Empty.
    if (!CheckRight(s, kDailyWork, !loaded.exists() || isOwn(s, loaded) ? 53 : 54))
        return DeleteResult::Refused;
    if (!AskYesNo(s.prompt, QStringLiteral("确实要删除本笔凭证吗？")))
        return DeleteResult::Cancelled;
    if (!loaded.exists())
        return DeleteResult::Empty;
    if (loaded.isAuto)
        s.prompt.message(kAutoDeleteReminder);
    const VoucherHeader& h = loaded.header;
    try {
        Connection c(set.dbname);
        Transaction t(c);
        if (fingerprintOf(c, h.year, h.month, h.pzh) != loaded.fingerprint) {
            s.prompt.message(QStringLiteral("该凭证在调出后已被别处修改或删除，本次没有删除！\n\n请重新调出该凭证。"));
            return DeleteResult::Refused;
        }
        c.exec(QStringLiteral("delete from pzGL where year = ?1 and month = ?2 and pzh = ?3"), {h.year, h.month, h.pzh});
        t.commit();
    } catch (const DbError& e) {
        s.prompt.message(QStringLiteral("删除失败：") + QString::fromUtf8(e.what()));
        return DeleteResult::Refused;
    }
    s.prompt.message(QStringLiteral("删除完毕！"));
    return DeleteResult::Deleted;
}

bool ShiftVoucherNumbers(const Session& s, const QString& file, int year, int month, int pzh, bool up)
{
    int moved = 0;
    try {
        Connection c(file);
        Transaction t(c);
        // Moving down works only when pzh has no lines, so the gap closes: with 4 empty, vouchers
        // 5 and 6 become 4 and 5.
        if (pzh < 1 || (!up && numberExists(c, year, month, pzh))) {
            // Moving down onto a voucher that has lines would merge two vouchers into one.
            s.prompt.message(QStringLiteral("凭证号没有被移动！"));
            return false;
        }
        moved = c.exec(QStringLiteral("update pzGL set pzh = pzh + ?4 where year = ?1 and month = ?2 and pzh >= ?3"),
                       {year, month, pzh, up ? 1 : -1});
        t.commit();
    } catch (const DbError& e) {
        s.prompt.message(QStringLiteral("凭证号移动失败：") + QString::fromUtf8(e.what()));
        return false;
    }
    // A result of 0 from the update reports that nothing moved and returns false.
    s.prompt.message(moved > 0 ? QStringLiteral("凭证号移动成功！") : QStringLiteral("凭证号没有被移动！"));
    return moved > 0;
}

std::vector<VoucherSummary> ListVouchers(const QString& file, int year, int month)
{
    const Connection c(file);
    Statement q(c, QStringLiteral("select pzh, day, fjs, zy, zdRen, IsAuto, jfje, dfje from pzGL "
                                  "where year = ?1 and month = ?2 order by pzh, XhInPzh, id"),
                {year, month});
    std::vector<VoucherSummary> out;
    while (q.step()) {
        const int pzh = q.value(0).toInt();
        // One summary per number, with header fields taken from its first line. For example, lines
        // of 50 debit and 20 and 30 credit give 5000 and 5000 cents.
        if (out.empty() || out.back().pzh != pzh)
            out.push_back(VoucherSummary{pzh, q.value(1).toInt(), q.value(2).toInt(), q.value(3).toString(),
                                         q.value(4).toString(), 0, 0, q.value(5).toInt() != 0});
        out.back().debitCents += AmountCents(q.value(6).toDouble());
        out.back().creditCents += AmountCents(q.value(7).toDouble());
    }
    return out;
}

} // namespace korvel
