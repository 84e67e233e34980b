#pragma once
// A small company's books on one preset's chart of accounts, and that preset's report definition
// filled for a month, for checking that the delivered statements add up.
#include "excel/XlsxReader.h"
#include "support/Book.h"

#include <QString>
#include <initializer_list>

namespace korvel::test {

struct Posting {
    const char* code;
    double debit = 0, credit = 0;
};

class PresetBook {
public:
    // The preset's chart as cwFrm.mdb holds it (code structure 4333), starting January of year.
    explicit PresetBook(int zdbh, int year = 2025);
    Book& book() { return book_; }
    int year() const { return year_; }
    // An opening balance at the start of the year, in the account's own direction.
    void opening(const char* code, double amount);
    // A voucher of the month (numbered on); its lines must balance.
    void voucher(int month, std::initializer_list<Posting> lines);
    // The workbook the preset's definition (named as in cwFrm, from the built templates) gives
    // for a month: read back after every formula cell was replaced by its value.
    excel::XlsxBook statements(int month);

private:
    Book book_;
    int zdbh_, year_;
    int vouchers_[13] = {};
};

// The number in a cell (0 for an empty one); fails the test for any text.
double CellNumber(const excel::XlsxSheet& sheet, int row, int column);
// The row whose cell in lineColumn holds the line number; fails the test when none does.
int RowOfLine(const excel::XlsxSheet& sheet, int lineColumn, int line);
// The row whose cell in column begins with the caption (spaces ignored); 0 when none does.
int RowOfCaption(const excel::XlsxSheet& sheet, int column, const QString& caption);

} // namespace korvel::test
