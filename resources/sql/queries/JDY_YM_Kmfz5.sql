-- Month balances per account and auxiliary account.
-- Parameters: ?1 lowest account code, ?2 highest account code, ?3 year, ?4 month.
-- One row per account and auxiliary account (fzdm1 0 when none) that has an opening row of the
-- year or voucher lines of the year up to the month, ordered by kjdm, fzdm1.
-- Columns: year, month (as asked), kjdm, fzdm1, kjfx, kjsx (the account's direction and
-- attribute), ncJE, ncSL (year opening), JE, SL (opening of the opening row's month: the start
-- month in the books' first year, January later), jfjeYJ, dfjeYJ, jfslYJ, dfslYJ (the month),
-- jfjeLJ, dfjeLJ, jfslLJ, dfslLJ (January to the month, with the figures before a mid-year start),
-- jeYE, slYE (end of the month). Balances are signed to the account's direction; amounts have
-- 2 decimals, quantities (foreign amounts on foreign-currency auxiliary accounts) 4.
-- A year without an opening row for the pair (year end not run) opens at 0. Before the start
-- month of the first year the figures are those of the start month's opening.
WITH
-- The year's lines up to the month, summed in one pass in account order.
kf5_pz AS (
  SELECT kjdm, fzdm1,
         total(jfje) FILTER (WHERE month = CAST(?4 AS INTEGER)) AS jfjeYJ,
         total(dfje) FILTER (WHERE month = CAST(?4 AS INTEGER)) AS dfjeYJ,
         total(jfsl) FILTER (WHERE month = CAST(?4 AS INTEGER)) AS jfslYJ,
         total(dfsl) FILTER (WHERE month = CAST(?4 AS INTEGER)) AS dfslYJ,
         total(jfje) AS jfje, total(dfje) AS dfje, total(jfsl) AS jfsl, total(dfsl) AS dfsl
  FROM pzGL
  WHERE year = CAST(?3 AS INTEGER) AND month <= CAST(?4 AS INTEGER) AND kjdm >= ?1 AND kjdm <= ?2
  GROUP BY kjdm, fzdm1
),
-- Each pair with its opening row, then the opening rows of pairs without such lines.
kf5_all AS (
  SELECT p.kjdm, p.fzdm1,
         coalesce(y.ncJE, 0) AS ncJE, coalesce(y.ncSL, 0) AS ncSL, coalesce(y.JE, 0) AS JE, coalesce(y.SL, 0) AS SL,
         p.jfjeYJ, p.dfjeYJ, p.jfslYJ, p.dfslYJ,
         coalesce(y.jfjeLJ, 0) + p.jfje AS jfjeLJ, coalesce(y.dfjeLJ, 0) + p.dfje AS dfjeLJ,
         coalesce(y.jfslLJ, 0) + p.jfsl AS jfslLJ, coalesce(y.dfslLJ, 0) + p.dfsl AS dfslLJ,
         p.jfje - p.dfje AS jeD, p.jfsl - p.dfsl AS slD
  FROM kf5_pz AS p
  LEFT JOIN yeGL AS y ON y.kjdm = p.kjdm AND y.year = CAST(?3 AS INTEGER) AND y.fzdm1 = p.fzdm1
  UNION ALL
  SELECT y.kjdm, y.fzdm1, y.ncJE, y.ncSL, y.JE, y.SL, 0, 0, 0, 0, y.jfjeLJ, y.dfjeLJ, y.jfslLJ, y.dfslLJ, 0, 0
  FROM yeGL AS y
  WHERE y.year = CAST(?3 AS INTEGER) AND y.kjdm >= ?1 AND y.kjdm <= ?2
    AND NOT EXISTS (SELECT 1 FROM pzGL AS l
                    WHERE l.year = y.year AND l.kjdm = y.kjdm AND l.fzdm1 = y.fzdm1
                      AND l.month <= CAST(?4 AS INTEGER))
)
SELECT CAST(?3 AS INTEGER) AS year, CAST(?4 AS INTEGER) AS month, s.kjdm, s.fzdm1,
       coalesce(k.fx, 0) AS kjfx, coalesce(k.sx, 0) AS kjsx,
       round(s.ncJE, 2) AS ncJE, round(s.ncSL, 4) AS ncSL, round(s.JE, 2) AS JE, round(s.SL, 4) AS SL,
       round(s.jfjeYJ, 2) AS jfjeYJ, round(s.dfjeYJ, 2) AS dfjeYJ,
       round(s.jfslYJ, 4) AS jfslYJ, round(s.dfslYJ, 4) AS dfslYJ,
       round(s.jfjeLJ, 2) AS jfjeLJ, round(s.dfjeLJ, 2) AS dfjeLJ,
       round(s.jfslLJ, 4) AS jfslLJ, round(s.dfslLJ, 4) AS dfslLJ,
       round(s.JE + CASE WHEN k.fx = 1 THEN -s.jeD ELSE s.jeD END, 2) AS jeYE,
       round(s.SL + CASE WHEN k.fx = 1 THEN -s.slD ELSE s.slD END, 4) AS slYE
FROM kf5_all AS s
LEFT JOIN kjkmGL AS k ON k.dm = s.kjdm
ORDER BY s.kjdm, s.fzdm1
