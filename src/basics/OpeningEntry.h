#pragma once
// Opening balances of an account set's start year: the figures of one (account, auxiliary
// account) pair, their checks, their write, and the check of all rows of the year.
#include "foundation/AppContext.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace korvel {

// As typed: the eight entry fields; an empty or non-numeric field is 0.
struct OpeningFigures {
    double ncJE = 0, jfjeLJ = 0, dfjeLJ = 0, JE = 0;  // amounts
    double ncSL = 0, jfslLJ = 0, dfslLJ = 0, SL = 0;  // quantity or foreign amount
};
// Order: ncJE, jfjeLJ, dfjeLJ, JE, ncSL, jfslLJ, dfslLJ, SL.
OpeningFigures OpeningFiguresFromTexts(const QStringList& eight);
// The same order, each in its shortest decimal form, "" for 0.
QStringList OpeningFiguresAsTexts(const OpeningFigures& f);

// 0 no data, 1 only the second column, 2 only amounts, 3 both (after rounding to 2 and 4 places).
int OpeningDataCode(const OpeningFigures& f);
// 2 when the amounts satisfy opening ± accumulations = month opening (by the direction fx:
// 0 debit-normal), plus 1 when the second column does; always 3 for a January start.
int OpeningRelationTest(const OpeningFigures& f, int fx, bool januaryStart);

// An entry of the account list: a last-level account, or (invalid) a code holding opening rows
// that is no last-level account any more.
struct OpeningAccount {
    QString code, name;
    bool invalid = false;
    int fx = 0, sx = 0;
    QString text() const;  // code + "_" + name, or code + "_( 非法：非末级科目 )"
};
// An entry of the auxiliary list: an auxiliary account of the account's kind, or (invalid) one of
// another kind holding opening rows of this account.
struct OpeningAux {
    qint64 id = 0;
    QString name;
    bool invalid = false;
    int currentSx = 0, storedSx = 0;  // foreign-currency flag now, and as the opening row keeps it
    QString text() const;             // name, or "(非法)" + name
};

// The chosen account set's opening data: start period, last-level accounts, auxiliary accounts,
// the year's rows.
class OpeningBook {
public:
    // Throws DbError. set: dbname, beginYear, beginMonth.
    explicit OpeningBook(const AccountSetContext& set);
    int year() const { return year_; }
    int month() const { return month_; }
    bool januaryStart() const { return month_ == 1; }
    const QString& file() const { return file_; }
    // Sorted by text (gbk collation), invalid ones added.
    const std::vector<OpeningAccount>& accounts() const { return accounts_; }
    // The auxiliary list of an account, sorted by text, invalid ones added.
    std::vector<OpeningAux> auxFor(const OpeningAccount& a) const;
    // The pair's sum over all its rows of the year (auxId 0: no auxiliary account).
    OpeningFigures load(const QString& code, qint64 auxId) const;
    // Re-reads the year's rows and the auxiliary accounts after a save. The account list stays
    // as built (references into it stay valid): an emptied invalid entry leaves it only when the
    // account set is chosen again.
    void reload();

private:
    struct Row {
        QString kjdm;
        qint64 fzdm1 = 0;
        int kjsx = 0, fzsx = 0;
        OpeningFigures f;
    };
    struct AuxRecord {
        qint64 id = 0;
        int bh = 0, sx = 0;
        QString mc;
    };

    void readAccounts();
    void readRows();
    QString file_;
    int year_ = 0, month_ = 0;
    std::vector<OpeningAccount> accounts_;
    std::vector<AuxRecord> aux_;
    std::vector<Row> rows_;
};

enum class OpeningMode { Save, Selection };
// 0 when the entry may be saved, else the rule 1..9; lines: the explanation lines (empty when
// valid). No account: rule -1 and no lines.
int ValidateOpeningEntry(const OpeningAccount* account, const std::vector<OpeningAux>& auxList, const OpeningAux* aux,
                         const OpeningFigures& f, bool januaryStart, OpeningMode mode, QStringList* lines);

// Replaces the pair's rows by one row with these figures (deletes them when OpeningDataCode is 0),
// in one transaction; error gets the reason on failure.
bool WriteOpeningRow(const QString& file, int year, int month, const OpeningAccount& account, const OpeningAux* aux,
                     const OpeningFigures& f, QString* error);

// The save of the window: rights 30/39, the validation, the write and the messages
// ("没有保存！\n\n原因请见界面上的说明。", "保存成功！…", "保存失败！"); lines as for
// ValidateOpeningEntry, handed to explain before the refusal is said. account null:
// "请先选择会计科目！". Reloads the book after a write.
bool SaveOpeningEntry(const Session& s, OpeningBook& book, const OpeningAccount* account, const std::vector<OpeningAux>& auxList,
                      const OpeningAux* aux, const OpeningFigures& f, QStringList* lines,
                      const std::function<void(const QStringList&)>& explain = {});

struct OpeningCheck {
    bool passed = false;
    QString message;
    QStringList repaired;  // kjsx rewrites done
    QStringList invalid;   // rows listed as invalid
    // Debit-normal year opening, accumulated debit, accumulated credit, month opening, then the
    // same four for credit-normal accounts.
    double totals[8] = {};
};
// 全面检测: the whole check with its messages (also shown through s.prompt). A stale kjsx of the
// same kind pair (1–2, 3–4, 13–14) is rewritten only with right 30/39, in one transaction, and
// reported; without the right the row fails. Rows breaking rules 02, 04 or 06 and rows whose
// auxiliary account is gone fail the check.
OpeningCheck FullOpeningCheck(const Session& s, const QString& file, int year);
// The same without asking for rights and without a prompt: repair says whether kjsx rewrites may be made.
OpeningCheck RunOpeningCheck(const QString& file, int year, bool repair);

} // namespace korvel
