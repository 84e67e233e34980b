/*
 * Keeps the shared summary-phrase table zyGL in the phrases database. Phrases can be added with
 * pinyin and wubi codes computed from the text, blank codes can be filled in, and rows can be
 * read, edited, saved and deleted through a Dataset held by the maintenance window. The functions
 * that take a Session catch DbError, show it through the session's prompt and turn it into a
 * return value. The Dataset functions act on the record the caller's list is positioned on, so an
 * UpdateSummaryPhrase with row -1 has to come before SaveNewSummaryPhrase.
 */
#include "basics/SummaryPhrases.h"

#include "foundation/Prompt.h"
#include "database/Database.h"
#include "basics/QuickCodes.h"

#include <vector>

namespace korvel {

AddPhraseResult AddSummaryPhrase(const Session& s, const QString& text)
{
    // The duplicate check and the stored name both use the trimmed text, so leading or trailing
    // spaces never make a second copy.
    const QString phrase = text.trimmed();
    if (phrase.isEmpty())
        return AddPhraseResult::Failed;
    try {
        Connection c(kPhrasesDb);
        // A null result means no row has exactly this name; any other result stops the insert.
        if (!c.scalar(QStringLiteral("select 1 from zyGL where mc = ?1 limit 1"), {phrase}).isNull()) {
            ShowMessage(s.prompt, QStringLiteral("摘要库中已经有此摘要：[") + phrase + QLatin1Char(']'));
            return AddPhraseResult::AlreadyThere;
        }
        // The codes are computed once here from the trimmed phrase; later edits made through
        // UpdateSummaryPhrase do not recompute them.
        c.exec(QStringLiteral("insert into zyGL (mc, py, wb) values (?1, ?2, ?3)"),
               {phrase, PhrasePinyinCode(phrase), PhraseWubiCode(phrase)});
    } catch (const DbError& e) {
        ShowMessage(s.prompt, QStringLiteral("摘要保存失败：") + QString::fromUtf8(e.what()));
        return AddPhraseResult::Failed;
    }
    ShowMessage(s.prompt, QStringLiteral("摘要保存完毕！"));
    return AddPhraseResult::Added;
}

int RefreshPhraseCodes(const Session& s)
{
    struct Row {
        qint64 id;
        QString mc, py, wb;
    };
    try {
        Connection c(kPhrasesDb);
        // The outer try turns a DbError from begin, commit or the statements into a message and
        // -1. The inner try rolls back on any exception and rethrows, so no partial update is
        // kept.
        c.begin();
        try {
            std::vector<Row> rows;
            {
                Statement st(c, QStringLiteral("select id, mc, py, wb from zyGL"
                                               " where trim(coalesce(py, '')) = '' or trim(coalesce(wb, '')) = ''"));
                while (st.step())
                    rows.push_back({st.value(0).toLongLong(), st.value(1).toString(), st.value(2).toString(),
                                    st.value(3).toString()});
            }
            Statement update(c, QStringLiteral("update zyGL set py = ?1, wb = ?2 where id = ?3"));
            for (const Row& r : rows) {
                const QString mc = r.mc.trimmed();
                // Only the blank code is recomputed. A row with py "abc" and a blank wb keeps
                // "abc" and gets a new wb.
                update.rebind({r.py.trimmed().isEmpty() ? PhrasePinyinCode(mc) : r.py,
                               r.wb.trimmed().isEmpty() ? PhraseWubiCode(mc) : r.wb, r.id});
                update.step();
            }
            c.commit();
            // The count is every selected row, each updated once, even if only one of its two
            // codes was blank.
            return static_cast<int>(rows.size());
        } catch (...) {
            c.rollback();
            throw;
        }
    } catch (const DbError& e) {
        ShowMessage(s.prompt, QStringLiteral("更新拼音码/五笔码失败：") + QString::fromUtf8(e.what()));
        return -1;
    }
}

bool ReadSummaryPhrases(DatasetVar& phrases)
{
    // Equal names are ordered by id, so the list order is stable.
    return OpenQuery(phrases, kPhrasesDb, QStringLiteral("select * from zyGL order by mc collate gbk, id"));
}

bool UpdateSummaryPhrase(const Session& s, Dataset& phrases, int row, const QString& field, const QString& text)
{
    const QString value = text.trimmed();
    try {
        // Row -1 is the record being added: the value goes into its buffer and nothing is posted
        // until SaveNewSummaryPhrase runs.
        if (row < 0) {
            phrases.setValue(field, value);
            return true;
        }
        // Comparing with the stored value first avoids an edit/post cycle for a cell left
        // unchanged.
        if (phrases.valueAt(row, phrases.fieldIndex(field)).toString() == value)
            return true;
        phrases.moveTo(row);
        phrases.edit();
        phrases.setValue(field, value);
        phrases.post();
    } catch (const DbError& e) {
        // Only an existing row was put into edit above, so only that edit is cancelled, restoring
        // its stored values.
        if (row >= 0)
            phrases.cancel();
        ShowMessage(s.prompt, QStringLiteral("保存失败：") + QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

std::optional<qint64> SaveNewSummaryPhrase(const Session& s, Dataset& phrases)
{
    try {
        phrases.post();
        // The id is read from the cursor after the post; if the cursor is at eof, 0 is returned.
        return phrases.eof() ? 0 : phrases.integer(QStringLiteral("id"));
    } catch (const DbError& e) {
        ShowMessage(s.prompt, QStringLiteral("保存失败：") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

bool DeleteSummaryPhrase(const Session& s, Dataset& phrases, int row)
{
    try {
        // The row is deleted straight away, with no confirmation.
        phrases.moveTo(row);
        phrases.deleteRecord();
    } catch (const DbError& e) {
        ShowMessage(s.prompt, QStringLiteral("删除失败：") + QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

} // namespace korvel
