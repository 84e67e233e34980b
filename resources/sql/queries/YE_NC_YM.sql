-- Opening rows of a year with the year's debit and credit totals, for the voucher check.
-- Parameters: ?1 lowest account code, ?2 highest account code (text), ?3 year.
-- Rows: one per yeGL row of year ?3 whose account code lies within ?1..?2, ordered by kjdm,
-- fzdm1. No opening rows: no row (nothing to compare).
-- Columns of the row itself: year, kjdm, fzdm1, kjfx (0 debit, 1 credit), ncJE, ncSL, JE, SL,
-- jfjeLJ, dfjeLJ, jfslLJ, dfslLJ as stored.
-- Totals over all rows of the result, the same on every row (each row rounded to cents, then
-- added): ncjfYE, ncdfYE (the
-- year-opening balances ncJE lying on the debit side and on the credit side, each as a positive
-- amount: a balance signed against its account's direction lies on the other side); jfYE, dfYE
-- (the same for the opening-month balances JE); jfLJ, dfLJ (the accumulated debit jfjeLJ and
-- credit dfjeLJ). Balanced books have ncjfYE = ncdfYE, jfYE = dfYE and jfLJ = dfLJ.
SELECT CAST(?3 AS INTEGER) AS year, ym.kjdm AS kjdm, ym.fzdm1 AS fzdm1, ym.kjfx AS kjfx,
       ym.ncJE AS ncJE, ym.JE AS JE, ym.SL AS SL, ym.ncSL AS ncSL,
       ym.jfjeLJ AS jfjeLJ, ym.dfjeLJ AS dfjeLJ, ym.jfslLJ AS jfslLJ, ym.dfslLJ AS dfslLJ,
       total(CASE WHEN ym.dJE > 0 THEN ym.dJE ELSE 0 END) OVER () / 100 AS jfYE,
       total(CASE WHEN ym.dJE < 0 THEN -ym.dJE ELSE 0 END) OVER () / 100 AS dfYE,
       total(CASE WHEN ym.dNC > 0 THEN ym.dNC ELSE 0 END) OVER () / 100 AS ncjfYE,
       total(CASE WHEN ym.dNC < 0 THEN -ym.dNC ELSE 0 END) OVER () / 100 AS ncdfYE,
       total(cents(ym.jfjeLJ)) OVER () / 100 AS jfLJ,
       total(cents(ym.dfjeLJ)) OVER () / 100 AS dfLJ
FROM (SELECT ye.id AS id, ye.kjdm AS kjdm, ye.fzdm1 AS fzdm1, coalesce(km.fx, 0) AS kjfx,
             ye.ncJE AS ncJE, ye.JE AS JE, ye.SL AS SL, ye.ncSL AS ncSL,
             ye.jfjeLJ AS jfjeLJ, ye.dfjeLJ AS dfjeLJ, ye.jfslLJ AS jfslLJ, ye.dfslLJ AS dfslLJ,
             -- the balances as debit-positive cents
             CASE WHEN km.fx = 1 THEN -cents(ye.ncJE) ELSE cents(ye.ncJE) END AS dNC,
             CASE WHEN km.fx = 1 THEN -cents(ye.JE) ELSE cents(ye.JE) END AS dJE
      FROM yeGL AS ye
      LEFT JOIN kjkmGL AS km ON km.dm = ye.kjdm
      WHERE ye.year = CAST(?3 AS INTEGER) AND ye.kjdm >= ?1 AND ye.kjdm <= ?2) AS ym
ORDER BY ym.kjdm, ym.fzdm1, ym.id
