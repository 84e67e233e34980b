/*
 * Reads and writes the flMC field that dedicates auxiliary accounts to one chart account.
 * ReadDedicationList lists the accounts of a property's kind and marks those whose flMC matches
 * the account code. SaveDedication writes the dialog's ticks back in one transaction, using two
 * prepared statements.
 */
#include "basics/AuxDedication.h"

#include "foundation/Prompt.h"
#include "books/Kinds.h"

namespace korvel {

bool ReadDedicationAccounts(DatasetVar& rows, const QString& file)
{
    return OpenQuery(rows, file, QStringLiteral("select dm, mc, sx from kjkmGL where sx > 0 order by dm"));
}

// A code of 20 or more characters is not cut, so the name then follows it with no blank.
QString DedicationAccountText(const QString& code, const QString& name) { return code.leftJustified(20, QLatin1Char(' ')) + name; }

bool ReadDedicationList(const QString& file, const QString& accountCode, int property, std::vector<DedicationEntry>& out)
{
    out.clear();
    DatasetVar ds;
    if (!OpenQuery(ds, file,
                   QStringLiteral("select id, mc, coalesce(flMC, '') as flMC from fzkmGL where") + KindFilterSql(property)
                       + QStringLiteral("order by mc collate gbk, id")))
        return false;
    for (ds->first(); !ds->eof(); ds->next()) {
        const QString fl = ds->text(QStringLiteral("flMC"));
        // An entry is ticked only when flMC is non-empty and equals the code, both trimmed and
        // compared without case, so an empty code ticks nothing.
        out.push_back({ds->integer(QStringLiteral("id")), ds->text(QStringLiteral("mc")), fl,
                       fl.trimmed().compare(accountCode.trimmed(), Qt::CaseInsensitive) == 0 && !fl.trimmed().isEmpty()});
    }
    return true;
}

bool SaveDedication(const Session& s, const QString& file, const QString& accountCode, int property,
                    const std::vector<std::pair<qint64, bool>>& idTicked)
{
    const QString code = accountCode.trimmed();
    try {
        Connection c(file);
        Transaction t(c);
        {
            // The statements are scoped to this block, so they are gone before the commit.
            Statement tick(c, QStringLiteral("update fzkmGL set flMC = ?1 where id = ?2 and") + KindFilterSql(property));
            // Unticking clears only an flMC that names this account, so an id dedicated to another
            // account is left alone.
            Statement untick(c, QStringLiteral("update fzkmGL set flMC = '' where id = ?2 and trim(flMC) = ?1 collate nocase and")
                                    + KindFilterSql(property));
            for (const auto& [id, ticked] : idTicked) {
                // Both statements take the code as ?1 and the id as ?2, so one rebind serves
                // either.
                Statement& st = ticked ? tick : untick;
                st.rebind({code, id});
                st.step();
            }
        }
        t.commit();
    } catch (const DbError& e) {
        ShowMessage(s.prompt, QStringLiteral("更新失败！原因如下：\n\n") + QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

} // namespace korvel
