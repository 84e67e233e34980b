-- Balance list of the last-level accounts for one month.
-- Parameters: ?1 lowest account code, ?2 highest account code, ?3 year, ?4 month.
-- One row per account of JDY_YM_Kmmx1 with a figure other than 0, ordered by code.
-- Columns: "科目代码", "科目名称", "余额方向" (0 debit, 1 credit), "年初余额", "借方月计", "贷方月计",
-- "借方累计", "贷方累计" (January to the month), "余额" (end of the month); balances signed to the
-- account's direction.
SELECT a.kjdm AS "科目代码", coalesce(k.mc, '') AS "科目名称", a.kjfx AS "余额方向",
       a.ncYE0 AS "年初余额", a.jfYJ AS "借方月计", a.dfYJ AS "贷方月计",
       a.jfLJ AS "借方累计", a.dfLJ AS "贷方累计", a.ye AS "余额"
FROM JDY_YM_Kmmx1 AS a
LEFT JOIN kjkmGL AS k ON k.dm = a.kjdm
WHERE a.ncYE0 <> 0 OR a.ncye1 <> 0 OR a.jfYJ <> 0 OR a.dfYJ <> 0 OR a.jfLJ <> 0 OR a.dfLJ <> 0
   OR a.ye <> 0
ORDER BY a.kjdm
