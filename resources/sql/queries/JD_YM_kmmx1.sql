-- Account summary per last-level account: the debit and credit of each month of a year.
-- Parameters: ?1 lowest account code, ?2 highest account code (text), ?3 year.
-- Rows: one per account code kjdm within ?1..?2 and month of year ?3 that has voucher lines;
-- a month without lines gives no row. Ordered by kjdm, month.
-- Columns: year, month, kjdm, mc (account name, empty when the code names no account),
-- jfjeHJ, dfjeHJ (the month's debit and credit totals, rounded to 2 decimals).
-- Read from the month totals (pzSum) in account order; no line is read.
SELECT CAST(?3 AS INTEGER) AS year, s.month AS month, s.kjdm AS kjdm,
       coalesce(km.mc, '') AS mc,
       round(total(s.jf) / 100, 2) AS jfjeHJ, round(total(s.df) / 100, 2) AS dfjeHJ
FROM pzSum AS s
LEFT JOIN kjkmGL AS km ON km.dm = s.kjdm
WHERE s.year = CAST(?3 AS INTEGER) AND s.kjdm >= ?1 AND s.kjdm <= ?2
GROUP BY s.kjdm, s.month
ORDER BY s.kjdm, s.month
