-- Debit and credit totals per voucher of one year.
-- Parameters: ?1, ?2 lowest and highest account code (text; callers pass "0" and "z"; bounds
-- as in JD_YM), ?3 the year.
-- One row per voucher of the year with lines of those accounts, in month and number order.
-- Columns: year, month, pzh, jfjeHJ, dfjeHJ (the voucher's debit and credit totals: its lines
-- rounded to cents, then added).
SELECT year, month, pzh, total(cents(jfje)) / 100 AS jfjeHJ, total(cents(dfje)) / 100 AS dfjeHJ
FROM pzGL
WHERE year = CAST(?3 AS INTEGER)
  AND +kjdm >= ?1 AND substr(kjdm, 1, length(?2)) <= ?2 COLLATE NOCASE
GROUP BY year, month, pzh
ORDER BY year, month, pzh
