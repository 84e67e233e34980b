#pragma once
// Synthetic account sets for trials and benchmarks: the chart of a small enterprise with its
// sub-accounts, auxiliary accounts of the kinds the chart asks for, balanced opening balances and
// balanced vouchers over the twelve months of one year. The same options and seed give the same
// book, row for row.
#include <QString>
#include <QtGlobal>

namespace korvel {

struct SyntheticBookOptions {
    qint64 lines = 2000;  // voucher lines: 0, or 2 to 50 000 000
    int accounts = 200;   // last-level accounts: 2 to 20 000
    int aux = 100;        // auxiliary accounts: 0 to 100 000 (with none, no account asks for one)
    int year = 2024;      // the books start in January of this year (1972 to 3000)
    quint64 seed = 1;
};

struct SyntheticBookStats {
    qint64 lines = 0;
    qint64 vouchers = 0;
    int accounts = 0;   // rows of the chart, parents included
    int lastLevel = 0;  // accounts that take postings
    int aux = 0;
    int openingRows = 0;
};

// The reason options are refused, empty when they are usable.
QString CheckSyntheticBookOptions(const SyntheticBookOptions& o);

// Fills an empty account-set database (a copy of cwWrk.mdb; codes follow the structure "4222") in
// one transaction. Throws DbError on refused options, on a database that already holds accounts,
// auxiliary accounts, balances or vouchers, and on any failure to write (nothing is written then).
SyntheticBookStats GenerateBook(const QString& dbFile, const SyntheticBookOptions& o);

struct SyntheticAccountSet {
    int id = 0;
    QString name;
    QString file;  // the registry's dbname, relative to the data root
    SyntheticBookStats stats;
};

// "合成账套", or "合成账套2", "合成账套3" … : the first of them the registry does not hold yet.
QString FreeSyntheticAccountSetName(const QString& dataRoot);

// A new account set in the data root: its database copied from cwWrk.mdb under a temporary name
// and filled by GenerateBook, then placed as "cw" + id + ".mdb" and registered in cwSys.mdb
// (start and bookkeeping period January of o.year, code structure "4222") by PlaceAccountSet.
// An empty name takes FreeSyntheticAccountSetName(). All or nothing: on failure neither a file
// nor a registry row of it remains and DbError says why.
SyntheticAccountSet CreateSyntheticAccountSet(const QString& dataRoot, const QString& name, const SyntheticBookOptions& o);

} // namespace korvel
