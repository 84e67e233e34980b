-- Debit and credit totals per month of one year.
-- Parameters: ?1, ?2 lowest and highest account code (text; callers pass "0" and "z"; a code
-- counts when it is ?1 or above and its first characters are ?2 or below, so sub-accounts of
-- ?2 count), ?3 the year.
-- One row per month of the year that has voucher lines of those accounts, in month order.
-- Columns: year, month, jfjeHJ, dfjeHJ (the month's debit and credit totals, rounded to cents).
SELECT year, month, round(total(jf) / 100, 2) AS jfjeHJ, round(total(df) / 100, 2) AS dfjeHJ
FROM pzSum
WHERE year = CAST(?3 AS INTEGER)
  AND +kjdm >= ?1 AND substr(kjdm, 1, length(?2)) <= ?2 COLLATE NOCASE
GROUP BY year, month
ORDER BY year, month
