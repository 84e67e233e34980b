-- Balance list of the auxiliary accounts for one month.
-- Parameters: ?1 lowest account code, ?2 highest account code, ?3 year, ?4 month.
-- The rows of JDY_YM_Kmfz5 that name an auxiliary account (fzdm1 not 0), ordered by kjdm, fzdm1,
-- with names: year, month, kjdm, kjkmmc (account name), fzdm1, fzkmmc (auxiliary-account name,
-- empty when it no longer exists), fzkmbh (its kind), kjfx, kjsx, and the amount and quantity
-- columns of JDY_YM_Kmfz5 (ncJE … slYE).
-- The names come with the rows of pair_balances (data/PairBalances), which also sorts them in the
-- order a caller asks for (the balance list of the auxiliary accounts asks by names).
SELECT year, month, kjdm, kjkmmc, fzdm1, fzkmmc, fzkmbh, kjfx, kjsx,
       ncJE, ncSL, JE, SL, jfjeYJ, dfjeYJ, jfslYJ, dfslYJ,
       jfjeLJ, dfjeLJ, jfslLJ, dfslLJ, jeYE, slYE
FROM pair_balances(?1, ?2, CAST(?3 AS INTEGER), CAST(?4 AS INTEGER))
WHERE fzdm1 <> 0
ORDER BY kjdm, fzdm1
