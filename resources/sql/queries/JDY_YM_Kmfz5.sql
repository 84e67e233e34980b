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
-- The line totals come from the year totals pzYear: January to the month is the month's column,
-- the month alone that less the month before. Each part of the union comes in key order, so the
-- rows are merged in order rather than sorted (which needs the same column affinities in both).
SELECT CAST(?3 AS INTEGER) AS year, CAST(?4 AS INTEGER) AS month, kjdm, fzdm1, kjfx, kjsx,
       round(ncJE, 2) AS ncJE, round(ncSL, 4) AS ncSL, round(JE, 2) AS JE, round(SL, 4) AS SL,
       round(jfjeYJ, 2) AS jfjeYJ, round(dfjeYJ, 2) AS dfjeYJ,
       round(jfslYJ, 4) AS jfslYJ, round(dfslYJ, 4) AS dfslYJ,
       round(jfjeLJ, 2) AS jfjeLJ, round(dfjeLJ, 2) AS dfjeLJ,
       round(jfslLJ, 4) AS jfslLJ, round(dfslLJ, 4) AS dfslLJ,
       round(JE + CASE WHEN kjfx = 1 THEN -jeD ELSE jeD END, 2) AS jeYE,
       round(SL + CASE WHEN kjfx = 1 THEN -slD ELSE slD END, 4) AS slYE
FROM (
  -- Pairs with lines up to the month, each with its opening row.
  SELECT p.kjdm AS kjdm, p.fzdm1 AS fzdm1, coalesce(k.fx, 0) AS kjfx, coalesce(k.sx, 0) AS kjsx,
         coalesce(y.ncJE, 0) AS ncJE, coalesce(y.ncSL, 0) AS ncSL, coalesce(y.JE, 0) AS JE, coalesce(y.SL, 0) AS SL,
         (p.jf - p.jfP) / 100.0 AS jfjeYJ, (p.df - p.dfP) / 100.0 AS dfjeYJ,
         (p.jfsl - p.jfslP) / 10000.0 AS jfslYJ, (p.dfsl - p.dfslP) / 10000.0 AS dfslYJ,
         coalesce(y.jfjeLJ, 0) + p.jf / 100.0 AS jfjeLJ, coalesce(y.dfjeLJ, 0) + p.df / 100.0 AS dfjeLJ,
         coalesce(y.jfslLJ, 0) + p.jfsl / 10000.0 AS jfslLJ, coalesce(y.dfslLJ, 0) + p.dfsl / 10000.0 AS dfslLJ,
         (p.jf - p.df) / 100.0 AS jeD, (p.jfsl - p.dfsl) / 10000.0 AS slD
  FROM (SELECT s.year AS year, s.kjdm AS kjdm, s.fzdm1 AS fzdm1,
               CASE min(CAST(?4 AS INTEGER), 12) WHEN 1 THEN s.n1 WHEN 2 THEN s.n2 WHEN 3 THEN s.n3 WHEN 4 THEN s.n4 WHEN 5 THEN s.n5 WHEN 6 THEN s.n6 WHEN 7 THEN s.n7 WHEN 8 THEN s.n8 WHEN 9 THEN s.n9 WHEN 10 THEN s.n10 WHEN 11 THEN s.n11 WHEN 12 THEN s.n12 ELSE 0 END AS n,
               CASE min(CAST(?4 AS INTEGER), 12) WHEN 1 THEN s.jf1 WHEN 2 THEN s.jf2 WHEN 3 THEN s.jf3 WHEN 4 THEN s.jf4 WHEN 5 THEN s.jf5 WHEN 6 THEN s.jf6 WHEN 7 THEN s.jf7 WHEN 8 THEN s.jf8 WHEN 9 THEN s.jf9 WHEN 10 THEN s.jf10 WHEN 11 THEN s.jf11 WHEN 12 THEN s.jf12 ELSE 0 END AS jf,
               CASE min(CAST(?4 AS INTEGER), 12) WHEN 1 THEN s.df1 WHEN 2 THEN s.df2 WHEN 3 THEN s.df3 WHEN 4 THEN s.df4 WHEN 5 THEN s.df5 WHEN 6 THEN s.df6 WHEN 7 THEN s.df7 WHEN 8 THEN s.df8 WHEN 9 THEN s.df9 WHEN 10 THEN s.df10 WHEN 11 THEN s.df11 WHEN 12 THEN s.df12 ELSE 0 END AS df,
               CASE min(CAST(?4 AS INTEGER), 12) WHEN 1 THEN s.jfsl1 WHEN 2 THEN s.jfsl2 WHEN 3 THEN s.jfsl3 WHEN 4 THEN s.jfsl4 WHEN 5 THEN s.jfsl5 WHEN 6 THEN s.jfsl6 WHEN 7 THEN s.jfsl7 WHEN 8 THEN s.jfsl8 WHEN 9 THEN s.jfsl9 WHEN 10 THEN s.jfsl10 WHEN 11 THEN s.jfsl11 WHEN 12 THEN s.jfsl12 ELSE 0 END AS jfsl,
               CASE min(CAST(?4 AS INTEGER), 12) WHEN 1 THEN s.dfsl1 WHEN 2 THEN s.dfsl2 WHEN 3 THEN s.dfsl3 WHEN 4 THEN s.dfsl4 WHEN 5 THEN s.dfsl5 WHEN 6 THEN s.dfsl6 WHEN 7 THEN s.dfsl7 WHEN 8 THEN s.dfsl8 WHEN 9 THEN s.dfsl9 WHEN 10 THEN s.dfsl10 WHEN 11 THEN s.dfsl11 WHEN 12 THEN s.dfsl12 ELSE 0 END AS dfsl,
               CASE min(CAST(?4 AS INTEGER) - 1, 12) WHEN 1 THEN s.jf1 WHEN 2 THEN s.jf2 WHEN 3 THEN s.jf3 WHEN 4 THEN s.jf4 WHEN 5 THEN s.jf5 WHEN 6 THEN s.jf6 WHEN 7 THEN s.jf7 WHEN 8 THEN s.jf8 WHEN 9 THEN s.jf9 WHEN 10 THEN s.jf10 WHEN 11 THEN s.jf11 WHEN 12 THEN s.jf12 ELSE 0 END AS jfP,
               CASE min(CAST(?4 AS INTEGER) - 1, 12) WHEN 1 THEN s.df1 WHEN 2 THEN s.df2 WHEN 3 THEN s.df3 WHEN 4 THEN s.df4 WHEN 5 THEN s.df5 WHEN 6 THEN s.df6 WHEN 7 THEN s.df7 WHEN 8 THEN s.df8 WHEN 9 THEN s.df9 WHEN 10 THEN s.df10 WHEN 11 THEN s.df11 WHEN 12 THEN s.df12 ELSE 0 END AS dfP,
               CASE min(CAST(?4 AS INTEGER) - 1, 12) WHEN 1 THEN s.jfsl1 WHEN 2 THEN s.jfsl2 WHEN 3 THEN s.jfsl3 WHEN 4 THEN s.jfsl4 WHEN 5 THEN s.jfsl5 WHEN 6 THEN s.jfsl6 WHEN 7 THEN s.jfsl7 WHEN 8 THEN s.jfsl8 WHEN 9 THEN s.jfsl9 WHEN 10 THEN s.jfsl10 WHEN 11 THEN s.jfsl11 WHEN 12 THEN s.jfsl12 ELSE 0 END AS jfslP,
               CASE min(CAST(?4 AS INTEGER) - 1, 12) WHEN 1 THEN s.dfsl1 WHEN 2 THEN s.dfsl2 WHEN 3 THEN s.dfsl3 WHEN 4 THEN s.dfsl4 WHEN 5 THEN s.dfsl5 WHEN 6 THEN s.dfsl6 WHEN 7 THEN s.dfsl7 WHEN 8 THEN s.dfsl8 WHEN 9 THEN s.dfsl9 WHEN 10 THEN s.dfsl10 WHEN 11 THEN s.dfsl11 WHEN 12 THEN s.dfsl12 ELSE 0 END AS dfslP
        FROM pzYear AS s
        WHERE s.year = CAST(?3 AS INTEGER) AND s.kjdm >= ?1 AND s.kjdm <= ?2) AS p
  LEFT JOIN yeGL AS y ON y.year = p.year AND y.kjdm = p.kjdm AND y.fzdm1 = p.fzdm1
  LEFT JOIN kjkmGL AS k INDEXED BY kjkmGL_lookup ON k.dm = p.kjdm
  WHERE p.n > 0
  UNION ALL
  -- Opening rows of pairs without lines up to the month.
  SELECT y.kjdm, y.fzdm1, coalesce(k.fx, 0), coalesce(k.sx, 0),
         coalesce(y.ncJE, 0), coalesce(y.ncSL, 0), coalesce(y.JE, 0), coalesce(y.SL, 0), 0, 0, 0, 0,
         coalesce(y.jfjeLJ, 0), coalesce(y.dfjeLJ, 0), coalesce(y.jfslLJ, 0), coalesce(y.dfslLJ, 0), 0, 0
  FROM yeGL AS y
  LEFT JOIN kjkmGL AS k INDEXED BY kjkmGL_lookup ON k.dm = y.kjdm
  WHERE y.year = CAST(?3 AS INTEGER) AND y.kjdm >= ?1 AND y.kjdm <= ?2
    AND NOT EXISTS (SELECT 1 FROM pzSum AS l
                    WHERE l.year = y.year AND l.kjdm = y.kjdm AND l.fzdm1 = y.fzdm1
                      AND l.month <= CAST(?4 AS INTEGER))
)
ORDER BY kjdm, fzdm1
