/*
 * Copies auxiliary accounts from another book's file into the target. Accounts whose kind and name
 * already exist are skipped, and when a period is given only accounts with a balance at that
 * month's end are copied. CheckImportPeriod validates the year and month. ImportAuxAccounts reads
 * the whole source, builds name keys for target and source, and inserts into the columns both
 * tables share inside one transaction. After every row is in, it remaps the fixed-asset
 * references.
 */
#include "basics/AuxImport.h"

#include "foundation/MyCheckInput.h"
#include "foundation/Prompt.h"
#include "foundation/Rounding.h"
#include "database/Dataset.h"
#include "books/Kinds.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace korvel {

namespace {

// Accounts of one kind are told apart by name, compared trimmed and without regard to case.
QString accountKey(int bh, const QString& mc)
{
    // The key is the canonical kind number, a bar, and the trimmed, case-folded name, so " Bank "
    // and "bank" of one kind match.
    return QString::number(CanonicalKind(bh)) + QLatin1Char('|') + mc.trimmed().toCaseFolded();
}

QStringList columnsOf(const Connection& c)
{
    QStringList out;
    // Lists the target table's real columns, so only columns present in the target are written.
    Statement st(c, QStringLiteral("select name from pragma_table_info('fzkmGL')"));
    while (st.step())
        out << st.value(0).toString();
    return out;
}

// Ids of the source's accounts with a balance at the month end.
QSet<qint64> accountsWithBalance(const QString& sourceFile, int year, int month)
{
    Dataset ds(sourceFile, QStringLiteral("select year,month,kjdm,fzdm1,slYE,jeYE from jdy_ym_kmfz5"),
               {QStringLiteral("0"), QStringLiteral("z"), QString::number(year), QString::number(month)});
    QSet<qint64> ids;
    for (ds.first(); !ds.eof(); ds.next())
        if (AmountCents(ds.number(QStringLiteral("jeYE"))) != 0 || QuantityUnits(ds.number(QStringLiteral("slYE"))) != 0)
            ids.insert(ds.integer(QStringLiteral("fzdm1")));
    return ids;
}

} // namespace

bool CheckImportPeriod(Prompt& prompt, const QString& year, const QString& month, std::pair<int, int>* out)
{
    if (year.trimmed().isEmpty() || month.trimmed().isEmpty()) {
        ShowMessage(prompt, QStringLiteral("请输入年、月"));
        return false;
    }
    // The year must be exactly four digits and the month one or two digits from 1 to 12. The
    // trimmed text is what is checked and returned.
    if (!CheckText(prompt, QStringLiteral("年"), year.trimmed(), KeyKind::Digits, 4, 4, QStringLiteral("-1"), QStringLiteral("-1"))
        || !CheckText(prompt, QStringLiteral("月"), month.trimmed(), KeyKind::Digits, 1, 2, QStringLiteral("-1"), QStringLiteral("-1"))
        || !CheckNumber(prompt, QStringLiteral("月"), month.trimmed(), 1, 12))
        return false;
    if (out)
        *out = {year.trimmed().toInt(), month.trimmed().toInt()};
    return true;
}

bool ImportAuxAccounts(const Session& s, const QString& targetFile, const QString& sourceFile,
                       std::optional<std::pair<int, int>> balanceYearMonth,
                       const std::function<void(int done, int total)>& progress, AuxImportResult* result)
{
    // The comparison uses canonical paths, so two paths to one file are refused. canonicalFilePath
    // is empty for a missing file, so two missing paths compare equal and are refused too.
    if (QFileInfo(targetFile).canonicalFilePath() == QFileInfo(sourceFile).canonicalFilePath()) {
        ShowMessage(s.prompt, QStringLiteral("不能选择自身账套！"));
        return false;
    }
    int imported = 0;
    try {
        Dataset source(sourceFile, QStringLiteral("select * from fzkmGL order by id"));
        // With no period every source account is a candidate; with a period only the ids in the
        // balance set are.
        const std::optional<QSet<qint64>> withBalance = balanceYearMonth
            ? std::optional(accountsWithBalance(sourceFile, balanceYearMonth->first, balanceYearMonth->second))
            : std::nullopt;

        Connection c(targetFile);
        Transaction t(c);
        QHash<QString, qint64> targetIds;  // accountKey → target id
        {
            Statement st(c, QStringLiteral("select id, bh, mc from fzkmGL order by id"));
            while (st.step())
                targetIds.insert(accountKey(st.value(1).toInt(), st.value(2).toString()), st.value(0).toLongLong());
        }
        QSet<QString> chart;
        {
            Statement st(c, QStringLiteral("select trim(dm) from kjkmGL"));
            while (st.step())
                chart.insert(st.value(0).toString().toCaseFolded());
        }
        const QStringList targetColumns = columnsOf(c);
        QStringList columns;  // shared by both, without id
        QList<int> sourceIndex;
        for (const QString& col : targetColumns) {
            const int i = source.fieldIndex(col);
            // id is left out so the target assigns new ids. Source columns are found by name.
            if (i >= 0 && col.compare(QLatin1String("id"), Qt::CaseInsensitive) != 0) {
                columns << col;
                sourceIndex << i;
            }
        }
        const int flIndex = columns.indexOf(QStringLiteral("flMC"));
        const int fzIndex = columns.indexOf(QStringLiteral("f_fzdm1"));
        QStringList marks;
        for (int i = 1; i <= columns.size(); ++i)
            marks << QLatin1Char('?') + QString::number(i);
        Statement insert(c, QStringLiteral("insert into fzkmGL (") + columns.join(QLatin1Char(',')) + QStringLiteral(") values (")
                                + marks.join(QLatin1Char(',')) + QLatin1Char(')'));

        QHash<qint64, QString> sourceKeys;  // source id → accountKey
        for (int r = 0; r < source.recordCount(); ++r) {
            source.moveTo(r);
            sourceKeys.insert(source.integer(QStringLiteral("id")),
                              accountKey(static_cast<int>(source.integer(QStringLiteral("bh"))), source.text(QStringLiteral("mc"))));
        }
        std::vector<std::pair<qint64, qint64>> depreciationTargets;  // new id, source f_fzdm1
        const int total = source.recordCount();
        for (int r = 0; r < total; ++r) {
            source.moveTo(r);
            const qint64 id = source.integer(QStringLiteral("id"));
            const QString key = sourceKeys.value(id);
            // Only keys the target lacks are inserted. The new key is then added to targetIds, so
            // a second source account with the same kind and name is skipped.
            if (!targetIds.contains(key) && (!withBalance || withBalance->contains(id))) {
                Params values;
                for (int i : sourceIndex)
                    values << source.value(i);
                // A dedication naming a code that is not in the target chart is cleared; the match
                // is trimmed and case-folded.
                const QString dedicatedTo = flIndex >= 0 ? values[flIndex].toString().trimmed() : QString();
                if (!dedicatedTo.isEmpty() && !chart.contains(dedicatedTo.toCaseFolded()))
                    values[flIndex] = QString();
                insert.rebind(values);
                insert.step();
                const qint64 newId = c.lastInsertId();
                targetIds.insert(key, newId);
                // The source f_fzdm1 still names a source id here, so it is recorded for the
                // remapping below.
                if (fzIndex >= 0)
                    depreciationTargets.emplace_back(newId, values[fzIndex].toLongLong());
                ++imported;
            }
            // Progress counts every source row, imported or not, from 1 to total.
            if (progress)
                progress(r + 1, total);
        }
        // Mapped once all are in: a card may name an account imported after it.
        {
            Statement update(c, QStringLiteral("update fzkmGL set f_fzdm1 = ?1 where id = ?2"));
            for (const auto& [newId, sourceRef] : depreciationTargets) {
                // A reference maps through its source key to the target id, which may be an
                // existing target account or one just imported. A zero or unknown reference
                // becomes 0.
                const qint64 mapped = sourceRef != 0 && sourceKeys.contains(sourceRef) ? targetIds.value(sourceKeys.value(sourceRef), 0) : 0;
                update.rebind({mapped, newId});
                update.step();
            }
        }
        // Nothing is kept unless every insert and update succeeded.
        t.commit();
    } catch (const DbError& e) {
        ShowMessage(s.prompt, QStringLiteral("更新失败！原因如下：\n\n") + QString::fromUtf8(e.what()));
        return false;
    }
    // result is written only on success.
    if (result)
        result->imported = imported;
    ShowMessage(s.prompt, QStringLiteral("导入完毕！ 共导入 [ ") + QString::number(imported) + QStringLiteral(" ] 个辅助科目"));
    return true;
}

} // namespace korvel
