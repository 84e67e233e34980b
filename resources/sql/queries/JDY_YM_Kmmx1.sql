-- Month balances per account, for the report functions and the twelve-month table.
-- Parameters: ?1 lowest account code, ?2 highest account code, ?3 year, ?4 month.
-- One row per last-level account of the chart in the code range, with or without figures, and per
-- other code that carries opening rows or voucher lines; ordered by kjdm. Parents are not listed:
-- callers total an account tree over the codes that begin with its code.
-- Columns: year, month (as asked), kjdm, kjfx (direction), ncYE0 (year opening), ncye1 (opening
-- of the opening rows' month: the start month in the books' first year, January later), jfYJ,
-- dfYJ (the month), jfLJ, dfLJ (January to the month, with the figures before a mid-year start),
-- ye (end of the month). Balances are signed to the account's direction, amounts have 2 decimals.
-- A year without an opening row for the account (year end not run) opens at 0. Before the start
-- month of the first year the figures are those of the start month's opening.
-- Added up in cents: the month totals (pzSum) and each opening row rounded to cents.
WITH
kx1_part AS (
  SELECT kjdm, 0 AS ncJE, 0 AS JE, 0 AS jfQ, 0 AS dfQ,
         total(jf) FILTER (WHERE month = CAST(?4 AS INTEGER)) AS jfYJ,
         total(df) FILTER (WHERE month = CAST(?4 AS INTEGER)) AS dfYJ,
         total(jf) AS jf, total(df) AS df
  FROM pzSum
  WHERE year = CAST(?3 AS INTEGER) AND month <= CAST(?4 AS INTEGER) AND kjdm >= ?1 AND kjdm <= ?2
  GROUP BY kjdm
  UNION ALL
  SELECT kjdm, cents(ncJE), cents(JE), cents(jfjeLJ), cents(dfjeLJ), 0, 0, 0, 0
  FROM yeGL
  WHERE year = CAST(?3 AS INTEGER) AND kjdm >= ?1 AND kjdm <= ?2
  UNION ALL
  SELECT dm, 0, 0, 0, 0, 0, 0, 0, 0
  FROM kjkmGL
  WHERE mj <> 0 AND dm >= ?1 AND dm <= ?2
),
kx1_sum AS (
  SELECT kjdm, total(ncJE) AS ncJE, total(JE) AS JE,
         total(jfYJ) AS jfYJ, total(dfYJ) AS dfYJ,
         total(jfQ) + total(jf) AS jfLJ, total(dfQ) + total(df) AS dfLJ,
         total(jf) - total(df) AS jeD
  FROM kx1_part
  GROUP BY kjdm
)
SELECT CAST(?3 AS INTEGER) AS year, CAST(?4 AS INTEGER) AS month, s.kjdm, coalesce(k.fx, 0) AS kjfx,
       s.ncJE / 100 AS ncYE0, s.JE / 100 AS ncye1,
       s.jfYJ / 100 AS jfYJ, s.dfYJ / 100 AS dfYJ,
       s.jfLJ / 100 AS jfLJ, s.dfLJ / 100 AS dfLJ,
       (s.JE + CASE WHEN k.fx = 1 THEN -s.jeD ELSE s.jeD END) / 100 AS ye
FROM kx1_sum AS s
LEFT JOIN kjkmGL AS k ON k.dm = s.kjdm
ORDER BY s.kjdm
