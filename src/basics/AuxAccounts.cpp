/*
 * Maps the six selector entries to fzkmGL kinds (bh) and to the fields each entry shows, and
 * reads, saves and deletes auxiliary accounts. The entry index is the shared key: AuxKindOfEntry
 * and AuxEntryOfKind convert between entry and bh, AuxEntryCondition turns an entry into a SQL
 * filter, and AuxFieldsShown decides which columns a save writes. SaveAuxAccount runs
 * AuxFieldsProblem, then a text check per field, then a rename confirmation and a duplicate-name
 * test, and then writes inside one Transaction. Save and delete report through the session prompt
 * and turn a DbError into a message and false.
 */
#include "basics/AuxAccounts.h"

#include "foundation/MyCheckInput.h"
#include "foundation/Prompt.h"
#include "books/Kinds.h"
#include "basics/QuickCodes.h"

#include <algorithm>
#include <array>
#include <utility>

namespace korvel {

namespace {

// Indexed by entry. AuxEntryOfKind maps each of these bh values back to its index, and also maps
// 2, 4 and 14 onto the same entries.
constexpr std::array<int, kAuxEntryCount> kKindOfEntry{1, 3, 5, 6, 7, 13};

// Prefix of every database failure message that save and delete show.
const QString kUpdateFailed = QStringLiteral("更新失败！原因如下：\n\n");

// The column and the label of each field.
struct FieldInfo {
    AuxField field;
    const char* column;
    const char* label;
    // The number of characters cut() keeps of this field when it is saved.
    int maxLength;
};
// ReadAuxAccount copies the columns in this order; each AuxField appears once.
constexpr std::array<FieldInfo, 9> kFields{{
    {AuxField::Unit, "dwmc", "计量单位", 20},
    {AuxField::Address, "address", "地址", 50},
    {AuxField::Bank, "bankDetail", "开户行", 30},
    {AuxField::BankNo, "bankNO", "银行帐号", 30},
    {AuxField::Contact, "ren", "联系人", 8},
    {AuxField::Tel, "tel", "电话", 20},
    {AuxField::Fax, "fax", "传真", 20},
    {AuxField::EMail, "eMail", "电子邮件", 20},
    {AuxField::Remark, "bz", "备注", 40},
}};

// Linear search over the nine rows; a field that is not listed falls back to the last row, Remark.
const FieldInfo& info(AuxField field)
{
    for (const FieldInfo& i : kFields)
        if (i.field == field)
            return i;
    return kFields.back();
}

// Remark, and any value the switch does not name, reach the return of bz, so every path returns a
// reference.
QString& member(AuxAccountFields& f, AuxField field)
{
    switch (field) {
    case AuxField::Unit: return f.dwmc;
    case AuxField::Address: return f.address;
    case AuxField::Bank: return f.bankDetail;
    case AuxField::BankNo: return f.bankNO;
    case AuxField::Contact: return f.ren;
    case AuxField::Tel: return f.tel;
    case AuxField::Fax: return f.fax;
    case AuxField::EMail: return f.eMail;
    case AuxField::Remark: break;
    }
    return f.bz;
}

// Trims before cutting so leading blanks do not use up the limit, and trims again because the cut
// can leave a trailing blank: "  ab c" cut to 3 gives "ab ", then "ab".
QString cut(const QString& text, int maxLength) { return text.trimmed().left(maxLength).trimmed(); }

} // namespace

// Entries out of range, negatives included, give -1 instead of reading past the array.
int AuxKindOfEntry(int entry) { return entry >= 0 && entry < kAuxEntryCount ? kKindOfEntry[entry] : -1; }

// Several bh values share an entry, so this is not the exact inverse of AuxKindOfEntry:
// AuxKindOfEntry(AuxEntryOfKind(2)) is 1.
int AuxEntryOfKind(int bhOrProperty)
{
    switch (bhOrProperty) {
    case 1: case 2: return 0;
    case 3: case 4: return 1;
    case 5: return 2;
    case 6: return 3;
    case 7: return 4;
    case 13: case 14: return 5;
    default: return -1;
    }
}

QString AuxEntryName(int entry) { return entry < 0 || entry >= kAuxEntryCount ? QString() : AuxKindName(AuxKindOfEntry(entry)); }

// The trimmed text is first compared with each entry's name; only when none matches is it read as
// a bh number, so "7" gives 4 and "8" gives -1.
int AuxEntryOfText(const QString& text)
{
    const QString t = text.trimmed();
    for (int e = 0; e < kAuxEntryCount; ++e)
        if (t == AuxEntryName(e))
            return e;
    bool ok = false;
    const int bh = t.toInt(&ok);
    return ok ? AuxEntryOfKind(bh) : -1;
}

QString AuxEntryCondition(int entry)
{
    // The literal has blanks on both sides because the callers join the condition directly after
    // "where" and before "order by".
    return entry < 0 || entry >= kAuxEntryCount ? QStringLiteral(" (bh = -1) ") : KindFilterSql(AuxKindOfEntry(entry));
}

bool ReadAuxAccounts(DatasetVar& rows, const QString& file, int entry)
{
    // Names sort with collate gbk, and id breaks ties between equal names.
    return OpenQuery(rows, file,
                     QStringLiteral("select * from fzkmGL where") + AuxEntryCondition(entry) + QStringLiteral("order by mc collate gbk, id"));
}

bool ReadAllAuxAccounts(DatasetVar& rows, const QString& file)
{
    // The list holds every bh that AuxEntryOfKind maps to an entry.
    return OpenQuery(rows, file,
                     QStringLiteral("select * from fzkmGL where bh in (1, 2, 3, 4, 5, 6, 7, 13, 14) order by bh, mc collate gbk, id"));
}

qint64 FindAuxAccount(const QString& file, int entry, const QString& name)
{
    Connection c(file);
    // The match ignores outer blanks on both sides and ignores case. Ordering by id with limit 1
    // picks the oldest of any duplicates. No match gives a null value, which toLongLong turns into
    // 0.
    return c.scalar(QStringLiteral("select id from fzkmGL where trim(mc) = ?1 collate nocase and") + AuxEntryCondition(entry)
                        + QStringLiteral("order by id limit 1"),
                    {name.trimmed()})
        .toLongLong();
}

// Entry 3 and any entry out of range fall to the default and show only Remark; Remark ends every
// list.
std::vector<AuxField> AuxFieldsShown(int entry)
{
    using F = AuxField;
    switch (entry) {
    case 0: return {F::Bank, F::BankNo, F::Remark};
    case 1: return {F::Unit, F::Remark};
    case 2: return {F::Contact, F::Tel, F::Fax, F::EMail, F::Remark};
    case 4: return {F::Address, F::Bank, F::BankNo, F::Contact, F::Tel, F::Fax, F::EMail, F::Remark};
    case 5: return {F::Unit, F::Remark};
    default: return {F::Remark};
    }
}

// Entries 1 and 5 are the ones without foreign currency.
bool AuxOffersForeignCurrency(int entry) { return entry == 0 || entry == 2 || entry == 3 || entry == 4; }

int AuxFieldMaxLength(AuxField field) { return info(field).maxLength; }

QString AuxFieldsProblem(const AuxAccountFields& f, bool adding)
{
    // Only an add checks the kind; for a change SaveAuxAccount has already put the stored entry in
    // place.
    if (adding && AuxKindOfEntry(f.entry) < 0)
        return QStringLiteral("请选择一个辅助科目类别。");
    const QString name = f.mc.trimmed();
    if (name.isEmpty())
        return QStringLiteral("名称不能为空！");
    if (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('%')))
        return QStringLiteral("名称里不要包含　*　%\r否则今后在运行一些地方时可能出错！\r\r( 注：名称中需要 % 时，可用 ％ 替代即可，\r      ％为汉字全角状态下输入的 % )");
    // The currency name is required only where the entry offers foreign currency, so a foreign
    // flag left set on entry 1 passes.
    if (f.foreign && AuxOffersForeignCurrency(f.entry) && f.wbMC.trimmed().isEmpty())
        return QStringLiteral("选择了外币，就必须输入外币名称！");
    return QString();
}

// out is assigned only on success, so a failed read leaves the caller's struct as it was.
bool ReadAuxAccount(const QString& file, qint64 id, AuxAccountFields& out)
{
    DatasetVar ds;
    if (!OpenQuery(ds, file, QStringLiteral("select * from fzkmGL where id = ?1"), {id}) || ds->isEmpty())
        return false;
    AuxAccountFields f;
    // A stored bh that no entry lists gives entry -1.
    f.entry = AuxEntryOfKind(static_cast<int>(ds->integer(QStringLiteral("bh"))));
    f.mc = ds->text(QStringLiteral("mc"));
    for (const FieldInfo& i : kFields)
        member(f, i.field) = ds->text(QLatin1String(i.column));
    // Only sx equal to 1 counts as foreign; any other value reads as false.
    f.foreign = ds->integer(QStringLiteral("sx")) == 1;
    f.wbMC = ds->text(QStringLiteral("wbMC"));
    out = f;
    return true;
}

bool AuxAccountUsed(const Connection& c, qint64 id)
{
    // The one parameter ?1 serves all four tests. Any hit returns a row and a non-null scalar. The
    // last test leaves out the account's own row.
    return !c.scalar(QStringLiteral("select 1 where exists (select 1 from pzGL where fzdm1 = ?1)"
                                    " or exists (select 1 from pzGL where fzdm2 = ?1)"
                                    " or exists (select 1 from yeGL where fzdm1 = ?1)"
                                    " or exists (select 1 from fzkmGL where f_fzdm1 = ?1 and id <> ?1)"),
                     {id})
                .isNull();
}

// id 0 means adding. savedId, when given, receives the new id on an add or the same id on a
// change, and is written only after the commit.
bool SaveAuxAccount(const Session& s, const QString& file, qint64 id, const AuxAccountFields& typed, qint64* savedId)
{
    const bool adding = id == 0;
    AuxAccountFields f = typed;
    try {
        Connection c(file);
        QString oldName;
        if (!adding) {
            AuxAccountFields stored;
            if (!ReadAuxAccount(file, id, stored)) {
                ShowMessage(s.prompt, kUpdateFailed + QStringLiteral("该辅助科目已不存在。"));
                return false;
            }
            // The stored kind replaces whatever the dialog sent, so the checks and the written
            // columns follow the stored kind.
            f.entry = stored.entry;  // a change keeps the kind
            oldName = stored.mc.trimmed();
        }
        if (const QString problem = AuxFieldsProblem(f, adding); !problem.isEmpty()) {
            ShowMessage(s.prompt, problem);
            return false;
        }
        // The name is trimmed and cut to kAuxNameMaxLength. The rename test below compares this
        // form, so a change that only adds outer blanks is not a rename.
        const QString name = cut(f.mc, kAuxNameMaxLength);
        // The text checks run on the untrimmed typed values, and the currency name is checked even
        // when the kind does not offer it.
        std::vector<std::pair<QString, QString>> texts{{QStringLiteral("名称"), f.mc}, {QStringLiteral("外币名称"), f.wbMC}};
        for (AuxField field : AuxFieldsShown(f.entry))
            texts.emplace_back(QString::fromUtf8(info(field).label), member(f, field));
        // The first field whose CheckText fails ends the save with false.
        for (const auto& [label, text] : texts)
            if (!CheckText(s.prompt, label, text, KeyKind::Any, -1, -1, QStringLiteral("-1"), QStringLiteral("-1")))
                return false;
        const bool renamed = !adding && name != oldName;
        // Only a used account gets the question; an unused one is renamed without asking. A "no"
        // returns false with no further message.
        if (renamed && AuxAccountUsed(c, id)
            && !AskYesNo(s.prompt, QStringLiteral("将【") + oldName + QStringLiteral("】改为【") + name + QStringLiteral("】") + QStringLiteral("\n\n")
                                       + QStringLiteral("以前用过的这个旧名称也将全部变成改后的名称，确定吗？")))
            return false;
        if (adding || renamed) {
            // The duplicate test stays within the same kind and ignores case and outer blanks. On
            // an add id is 0 and is bound as ?2.
            const bool exists = !c.scalar(QStringLiteral("select id from fzkmGL where trim(mc) = ?1 collate nocase and id <> ?2 and")
                                              + AuxEntryCondition(f.entry),
                                          {name, id})
                                     .isNull();
            if (exists) {
                ShowMessage(s.prompt, name + QStringLiteral("\n\n")
                                          + (adding ? QStringLiteral("该辅助科目已经有了，不能再增加！")
                                                    : QStringLiteral("修改后的这个辅助科目已经有了，不能重名了！")));
                return false;
            }
        }

        // Only what the kind shows is written: a change must not overwrite a hidden field.
        QStringList columns{QStringLiteral("mc"), QStringLiteral("py"), QStringLiteral("wb")};
        // py and wb are recomputed from the saved name on every save.
        Params values{name, AuxPinyinCode(name), AuxWubiCode(name)};
        for (AuxField field : AuxFieldsShown(f.entry)) {
            columns << QLatin1String(info(field).column);
            // Each shown field is trimmed and cut to its own limit.
            values << cut(member(f, field), info(field).maxLength);
        }
        if (AuxOffersForeignCurrency(f.entry)) {
            columns << QStringLiteral("sx") << QStringLiteral("wbMC");
            // With foreign off, the currency name is cleared rather than kept.
            values << (f.foreign ? 1 : 0) << (f.foreign ? cut(f.wbMC, kAuxCurrencyMaxLength) : QString());
        }
        // The transaction starts only after every check and question, so no prompt is shown while
        // it is open.
        Transaction t(c);
        qint64 saved = id;
        if (adding) {
            // bh is written only on an add, which is how a change leaves the kind alone.
            columns << QStringLiteral("bh");
            values << AuxKindOfEntry(f.entry);
            QStringList marks;
            // Placeholders ?1..?n follow the values in order. Adding to entry 1 writes mc, py, wb,
            // dwmc, bz and bh as ?1 to ?6.
            for (int i = 1; i <= columns.size(); ++i)
                marks << QLatin1Char('?') + QString::number(i);
            c.exec(QStringLiteral("insert into fzkmGL (") + columns.join(QLatin1Char(',')) + QStringLiteral(") values (")
                       + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                   values);
            saved = c.lastInsertId();
        } else {
            QStringList sets;
            for (int i = 0; i < columns.size(); ++i)
                sets << columns[i] + QStringLiteral(" = ?") + QString::number(i + 1);
            // The id goes last, so its placeholder number is values.size(). For entry 0, eight
            // values come before it and it is bound as ?9.
            values << id;
            c.exec(QStringLiteral("update fzkmGL set ") + sets.join(QLatin1Char(',')) + QStringLiteral(" where id = ?")
                       + QString::number(values.size()),
                   values);
        }
        t.commit();
        if (savedId)
            *savedId = saved;
    } catch (const DbError& e) {
        ShowMessage(s.prompt, kUpdateFailed + QString::fromUtf8(e.what()));
        return false;
    }
    // The success message sits outside the try, so it is never shown after a DbError.
    ShowMessage(s.prompt, QStringLiteral("保存成功！"));
    return true;
}

// Returns false with no message when the id has no row.
bool DeleteAuxAccount(const Session& s, const QString& file, qint64 id)
{
    try {
        Connection c(file);
        const QVariant name = c.scalar(QStringLiteral("select mc from fzkmGL where id = ?1"), {id});
        if (name.isNull())
            return false;
        if (!AskYesNo(s.prompt, name.toString() + QStringLiteral("\n\n确实要删除该辅助科目吗？")))
            return false;
        // Checked before the write lock is taken, so that the message does not hold it, and again
        // under it in case a voucher took the account meanwhile.
        if (AuxAccountUsed(c, id)) {
            ShowMessage(s.prompt,
                        QStringLiteral("非法：该辅助科目已经使用过，不能删除！\r\r注意：[日常业务－－凭证输入]中该科目有凭证、或者\r"
                                       "　　　[基础设置－－初始余额输入]中该科目有数据，\r　　　均表示使用过！\r\r"
                                       "完成以下工作才能删除该科目[即：让它恢复到未使用状态]\r"
                                       "　　　在[凭证输入]中有该科目的凭证改为别的科目、\r"
                                       "　　　在[初始余额输入]中把该科目数据输入0并保存。"));
            return false;
        }
        Transaction t(c);
        // This is the second use check, inside the transaction. Throwing DbError sends it to the
        // shared handler, which shows the text and returns false without a commit.
        if (AuxAccountUsed(c, id))
            throw DbError("该辅助科目刚被使用，未删除。");
        c.exec(QStringLiteral("delete from fzkmGL where id = ?1"), {id});
        t.commit();
    } catch (const DbError& e) {
        ShowMessage(s.prompt, kUpdateFailed + QString::fromUtf8(e.what()));
        return false;
    }
    ShowMessage(s.prompt, QStringLiteral("删除成功！"));
    return true;
}

bool ReadAccountProperties(DatasetVar& rows, const QString& file, bool byProperty)
{
    // Only accounts whose sx is above 0 are listed.
    return OpenQuery(rows, file,
                     QStringLiteral("select dm, mc, sx, jc from kjkmGL where sx > 0 order by ")
                         + (byProperty ? QStringLiteral("sx, dm") : QStringLiteral("dm")));
}

QString IndentedAccountName(const QString& name, int level)
{
    // Levels 1 and below get no indent; level 3 gets eight spaces.
    return QString(4 * std::max(0, level - 1), QLatin1Char(' ')) + name;
}

} // namespace korvel
