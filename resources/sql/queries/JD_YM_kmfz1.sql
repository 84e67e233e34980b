-- Account summary per account and auxiliary account: amounts and quantities of each month.
-- Parameters: ?1 lowest account code, ?2 highest account code (text), ?3 year.
-- Rows: one per account code kjdm within ?1..?2, auxiliary account fzdm1 (0 for lines without
-- one) and month of year ?3 that has voucher lines; a month without lines gives no row.
-- Ordered by kjdm, fzdm1, month.
-- Columns: year, month, kjdm, kjkmmc (account name), fzkmmc (auxiliary-account name; empty for
-- fzdm1 0 or an auxiliary account that no longer exists), fzdm1, jfjeHJ, dfjeHJ (debit and
-- credit totals, 2 decimals), jfslHJ, dfslHJ (debit and credit quantities or foreign amounts,
-- 4 decimals). The names compare in the gbk collation, so a caller's "order by fzkmmc" sorts
-- them as users expect.
-- Read from the month totals (pzSum) in their own order; the names are looked up per row.
SELECT CAST(?3 AS INTEGER) AS year, pz.month AS month, pz.kjdm AS kjdm,
       coalesce((SELECT km.mc FROM kjkmGL AS km WHERE km.dm = pz.kjdm), '') COLLATE gbk AS kjkmmc,
       coalesce((SELECT fz.mc FROM fzkmGL AS fz WHERE fz.id = pz.fzdm1 AND pz.fzdm1 <> 0), '') COLLATE gbk
         AS fzkmmc,
       pz.fzdm1 AS fzdm1,
       round(pz.jf / 100.0, 2) AS jfjeHJ, round(pz.df / 100.0, 2) AS dfjeHJ,
       round(pz.jfsl / 10000.0, 4) AS jfslHJ, round(pz.dfsl / 10000.0, 4) AS dfslHJ
FROM pzSum AS pz
WHERE pz.year = CAST(?3 AS INTEGER) AND pz.kjdm >= ?1 AND pz.kjdm <= ?2
ORDER BY pz.kjdm, pz.fzdm1, pz.month
