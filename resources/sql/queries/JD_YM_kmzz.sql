-- Account summary per level-1 account: the debit and credit of each month of a year.
-- Parameters: ?1 lowest account code, ?2 highest account code (text), ?3 year.
-- Rows: one per level-1 account code kjdm within ?1..?2 and month of year ?3 in which it or any
-- of its sub-accounts has voucher lines; a month without lines gives no row. Ordered by kjdm,
-- month. Sub-accounts roll up by code prefix: the level-1 code is the first n characters of the
-- line's code, n being the length of the level-1 codes of the chart.
-- Columns: year, month, kjdm, mc (level-1 account name, empty when there is no such account),
-- jfjeHJ, dfjeHJ (the month's debit and credit totals, rounded to 2 decimals).
SELECT CAST(?3 AS INTEGER) AS year, zz.month AS month, zz.kjdm AS kjdm,
       coalesce(km.mc, '') AS mc,
       round(total(zz.jf) / 100, 2) AS jfjeHJ, round(total(zz.df) / 100, 2) AS dfjeHJ
FROM (SELECT substr(s.kjdm, 1, (SELECT coalesce((SELECT min(length(dm)) FROM kjkmGL WHERE jc = 1),
                                                (SELECT min(length(dm)) FROM kjkmGL))))
               AS kjdm,
             s.month AS month, s.jf AS jf, s.df AS df
      FROM pzSum AS s
      WHERE s.year = CAST(?3 AS INTEGER) AND s.kjdm >= ?1) AS zz
LEFT JOIN kjkmGL AS km ON km.dm = zz.kjdm
WHERE zz.kjdm >= ?1 AND zz.kjdm <= ?2
GROUP BY zz.kjdm, zz.month
ORDER BY zz.kjdm, zz.month
