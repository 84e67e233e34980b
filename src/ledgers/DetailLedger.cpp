/*
 * Reads an account by code and an auxiliary account by id, each through its own connection, and
 * decides from their fields which ledger a drill-down opens, its extra columns and the auxiliary
 * ledger's caption.
 */
#include "ledgers/DetailLedger.h"

#include "database/Database.h"

namespace korvel {

std::optional<LedgerAccount> FindLedgerAccount(const QString& file, const QString& code)
{
    Connection c(file);
    // A code stored more than once yields the row with the lowest id.
    Statement st(c, QStringLiteral("SELECT dm, mc, py, wb, fx, sx FROM kjkmGL WHERE dm = ?1 ORDER BY id LIMIT 1"), {code});
    if (!st.step())
        return std::nullopt;
    return LedgerAccount{st.value(0).toString(), st.value(1).toString(), st.value(2).toString(),
                         st.value(3).toString(), st.value(4).toInt(), st.value(5).toInt()};
}

std::optional<LedgerAuxAccount> FindLedgerAuxAccount(const QString& file, qint64 id)
{
    Connection c(file);
    Statement st(c, QStringLiteral("SELECT id, mc, py, wb, dwmc, sx FROM fzkmGL WHERE id = ?1"), {id});
    if (!st.step())
        return std::nullopt;
    return LedgerAuxAccount{st.value(0).toLongLong(), st.value(1).toString(), st.value(2).toString(),
                            st.value(3).toString(), st.value(4).toString(), st.value(5).toInt()};
}

LedgerSource DrillDownSource(const QString& file, const QString& code, std::optional<qint64> aux)
{
    if (aux)
        return LedgerSource::Auxiliary;
    Connection c(file);
    const QVariant leaf = c.scalar(QStringLiteral("SELECT mj FROM kjkmGL WHERE dm = ?1 LIMIT 1"), {code});
    // mj 0 gives the rolled-up ledger; a missing account, a NULL or any other mj gives the detail
    // ledger.
    return !leaf.isNull() && leaf.toInt() == 0 ? LedgerSource::General : LedgerSource::Detail;
}

LedgerExtras DetailLedgerExtras(int accountSx, std::optional<int> auxSx)
{
    // An auxiliary account of property 1 wins over an account of property 4: both give foreign
    // amounts.
    if (auxSx && *auxSx == 1)
        return LedgerExtras::Foreign;
    return accountSx == 4 ? LedgerExtras::Quantity : LedgerExtras::None;
}

QString AuxLedgerCaption(const QString& accountItem, int accountSx, const LedgerAuxAccount& aux)
{
    // The auxiliary name is cut to 50 characters before its trailing spaces are trimmed.
    QString out = accountItem + QStringLiteral("--") + aux.mc.left(50).trimmed();
    if (!aux.dwmc.isEmpty() && (accountSx == 4 || accountSx == 14 || aux.sx == 1))
        out += QStringLiteral("(计量单位：") + aux.dwmc + QLatin1Char(')');
    return out;
}

} // namespace korvel
