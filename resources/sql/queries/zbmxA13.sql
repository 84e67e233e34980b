-- Detail-ledger lines of every account in a code range, one ledger per account that takes postings.
-- Parameters: ?1 lowest account code, ?2 highest account code, ?3 year.
-- Lines of each account's ledger, in this order:
--   flag 0 "上年结转": the balance at the start of the year (month 1);
--   flag 1 "上月结转": instead of it, in a year whose books start after January: the balance at the
--          start of that month, with the debit and credit booked from January up to it;
--   flag 3: one line per voucher line, in voucher-number order within the month;
--   flag 8 "月    计": the month's debit and credit, right after the month's last voucher line;
--   flag 9 "累    计": debit and credit from January to the month, right after the month total.
-- Months without voucher lines have no lines. yeje is the running balance of the account after the
-- line, signed to its direction (kjkmGL.fx); the total lines carry the month's closing balance.
-- day, pzh, xhInPzh and fjs are empty except on voucher lines. px numbers the rows in order
-- (accounts by code); the rows come ordered by px.
-- Columns: px, flag, year, month, day, pzh, xhInPzh, fjs, zy, kjdm, kjfx, jfje, dfje, yeje.
-- The lines are built in one ordered pass by the table function ledger_lines (data/LedgerLines).
SELECT px, flag, year, month, day, pzh, xhInPzh, fjs, zy, kjdm, kjfx, jfje, dfje, yeje
FROM ledger_lines('detail', ?1, ?2, CAST(?3 AS INTEGER))
