-- Balance list of the auxiliary accounts for one month.
-- Parameters: ?1 lowest account code, ?2 highest account code, ?3 year, ?4 month.
-- The rows of JDY_YM_Kmfz5 that name an auxiliary account (fzdm1 not 0), ordered by kjdm, fzdm1,
-- with names: year, month, kjdm, kjkmmc (account name), fzdm1, fzkmmc (auxiliary-account name,
-- empty when it no longer exists), fzkmbh (its kind), kjfx, kjsx, and the amount and quantity
-- columns of JDY_YM_Kmfz5 (ncJE … slYE).
SELECT c.year, c.month, c.kjdm, coalesce(k.mc, '') AS kjkmmc, c.fzdm1,
       coalesce(f.mc, '') AS fzkmmc, coalesce(f.bh, 0) AS fzkmbh, c.kjfx, c.kjsx,
       c.ncJE, c.ncSL, c.JE, c.SL, c.jfjeYJ, c.dfjeYJ, c.jfslYJ, c.dfslYJ,
       c.jfjeLJ, c.dfjeLJ, c.jfslLJ, c.dfslLJ, c.jeYE, c.slYE
FROM JDY_YM_Kmfz5 AS c
LEFT JOIN kjkmGL AS k INDEXED BY kjkmGL_lookup ON k.dm = c.kjdm
LEFT JOIN fzkmGL AS f ON f.id = c.fzdm1
WHERE c.fzdm1 <> 0
ORDER BY c.kjdm, c.fzdm1
