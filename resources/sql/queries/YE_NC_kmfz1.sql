-- Opening-balance list per account and auxiliary account: the yeGL rows of a year with names.
-- Parameters: ?1 lowest account code, ?2 highest account code (text), ?3 year.
-- Rows: one per yeGL row of year ?3 whose account code lies within ?1..?2, ordered by kjdm,
-- fzdm1.
-- Columns: year, kjdm, kjkmmc (account name), fzdm1, fzkmmc (auxiliary-account name; empty for
-- fzdm1 0 or an auxiliary account that no longer exists), kjfx (0 debit, 1 credit), and the
-- row's figures as stored: ncJE, ncSL, jfjeLJ, dfjeLJ, jfslLJ, dfslLJ, JE, SL. The names
-- compare in the gbk collation.
SELECT ye.year AS year, ye.kjdm AS kjdm, coalesce(km.mc, '') COLLATE gbk AS kjkmmc, ye.fzdm1 AS fzdm1,
       coalesce(fz.mc, '') COLLATE gbk AS fzkmmc, coalesce(km.fx, 0) AS kjfx,
       ye.ncJE AS ncJE, ye.ncSL AS ncSL, ye.jfjeLJ AS jfjeLJ, ye.dfjeLJ AS dfjeLJ,
       ye.jfslLJ AS jfslLJ, ye.dfslLJ AS dfslLJ, ye.JE AS JE, ye.SL AS SL
FROM yeGL AS ye
LEFT JOIN kjkmGL AS km ON km.dm = ye.kjdm
LEFT JOIN fzkmGL AS fz ON fz.id = ye.fzdm1 AND ye.fzdm1 <> 0
WHERE ye.year = CAST(?3 AS INTEGER) AND ye.kjdm >= ?1 AND ye.kjdm <= ?2
ORDER BY ye.kjdm, ye.fzdm1, ye.id
