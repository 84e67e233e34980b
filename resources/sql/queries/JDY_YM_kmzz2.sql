-- Balance list of the level-1 accounts for one month.
-- Parameters: ?1 lowest account code, ?2 highest account code, ?3 year, ?4 month.
-- One row per level-1 account (jc 1) over whose last-level accounts in the code range
-- JDY_YM_Kmmx1 has a figure other than 0, ordered by code. A sub-account whose direction differs
-- from its level-1 account's enters the balances with the sign turned.
-- Columns: "科目代码", "科目名称", "余额方向" (0 debit, 1 credit), "年初余额", "借方月计", "贷方月计",
-- "借方累计", "贷方累计" (January to the month), "余额" (end of the month); balances signed to the
-- level-1 account's direction.
SELECT l.dm AS "科目代码", l.mc AS "科目名称", l.fx AS "余额方向",
       total(cents(CASE WHEN a.kjfx = l.fx THEN a.ncYE0 ELSE -a.ncYE0 END)) / 100 AS "年初余额",
       total(cents(a.jfYJ)) / 100 AS "借方月计", total(cents(a.dfYJ)) / 100 AS "贷方月计",
       total(cents(a.jfLJ)) / 100 AS "借方累计", total(cents(a.dfLJ)) / 100 AS "贷方累计",
       total(cents(CASE WHEN a.kjfx = l.fx THEN a.ye ELSE -a.ye END)) / 100 AS "余额"
FROM JDY_YM_Kmmx1 AS a
JOIN kjkmGL AS l
  ON l.jc = 1 AND l.dm = substr(a.kjdm, 1, (SELECT min(length(dm)) FROM kjkmGL WHERE jc = 1))
WHERE a.ncYE0 <> 0 OR a.ncye1 <> 0 OR a.jfYJ <> 0 OR a.dfYJ <> 0 OR a.jfLJ <> 0 OR a.dfLJ <> 0
   OR a.ye <> 0
GROUP BY l.dm, l.mc, l.fx
ORDER BY l.dm
