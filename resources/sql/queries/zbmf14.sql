-- Detail-ledger lines per account and auxiliary account: one ledger per pair (kjdm, fzdm1) of the
-- accounts in a code range. Callers keep one auxiliary account with "where (fzdm1 = id)".
-- Parameters: ?1 lowest account code, ?2 highest account code, ?3 year.
-- Lines of each ledger, in this order:
--   flag 0 "上年结转": the balance at the start of the year (month 1);
--   flag 1 "上月结转": instead of it, in a year whose books start after January: the balance at the
--          start of that month, with the debit and credit booked from January up to it;
--   flag 3: one line per voucher line, in voucher-number order within the month;
--   flag 8 "月    计": the month's debit and credit, right after the month's last voucher line;
--   flag 9 "累    计": debit and credit from January to the month, right after the month total.
-- Months without voucher lines have no lines. yeje and yesl are the running amount and quantity
-- (or foreign amount) balances after the line, signed to the account's direction (kjkmGL.fx); the
-- total lines carry the month's closing balances. Prices: jfdj and dfdj as booked on voucher lines,
-- amount / quantity on the other lines; yedj = yeje / yesl (0 without a quantity balance).
-- day, pzh, xhInPzh, fjs and the journal columns (fzdm2 the counterpart unit, fzkmmc2 its name,
-- qtxx1 bill type, qtxx2 bill number) are empty except on voucher lines. px numbers the rows in
-- order (by kjdm, fzdm1); the rows come ordered by px.
-- Columns: px, flag, year, month, day, pzh, xhInPzh, fjs, zy, kjdm, kjfx, fzdm1, jfje, dfje, yeje,
-- jfsl, jfdj, dfsl, dfdj, yesl, yedj, fzdm2, fzkmmc2, qtxx1, qtxx2.
-- The lines are built in one ordered pass by the table function ledger_lines (data/LedgerLines).
SELECT px, flag, year, month, day, pzh, xhInPzh, fjs, zy, kjdm, kjfx, fzdm1, jfje, dfje, yeje,
       jfsl, jfdj, dfsl, dfdj, yesl, yedj, fzdm2, fzkmmc2, qtxx1, qtxx2
FROM ledger_lines('auxiliary', ?1, ?2, CAST(?3 AS INTEGER))
