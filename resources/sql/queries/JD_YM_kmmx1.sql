-- Account summary per last-level account: the debit and credit of each month of a year.
-- Parameters: ?1 lowest account code, ?2 highest account code (text), ?3 year.
-- Rows: one per account code kjdm within ?1..?2 and month of year ?3 that has voucher lines;
-- a month without lines gives no row. Ordered by kjdm, month.
-- Columns: year, month, kjdm, mc (account name, empty when the code names no account),
-- jfjeHJ, dfjeHJ (the month's debit and credit totals, rounded to 2 decimals).
-- The lines are summed per account, auxiliary account and month first: that pass follows the
-- order of the index pzGL_ykfm and needs no sort of the lines themselves.
SELECT CAST(?3 AS INTEGER) AS year, mx.month AS month, mx.kjdm AS kjdm,
       coalesce(km.mc, '') AS mc,
       round(sum(mx.jf), 2) AS jfjeHJ, round(sum(mx.df), 2) AS dfjeHJ
FROM (SELECT pz.kjdm AS kjdm, pz.fzdm1 AS fzdm1, pz.month AS month,
             sum(pz.jfje) AS jf, sum(pz.dfje) AS df
      FROM pzGL AS pz
      WHERE pz.year = CAST(?3 AS INTEGER) AND pz.kjdm >= ?1 AND pz.kjdm <= ?2
      GROUP BY pz.kjdm, pz.fzdm1, pz.month) AS mx
LEFT JOIN kjkmGL AS km ON km.dm = mx.kjdm
GROUP BY mx.kjdm, mx.month
ORDER BY mx.kjdm, mx.month
