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
-- Computed in one ordered pass from the year totals pzYear and the opening rows by the table
-- function pair_balances (data/PairBalances).
SELECT year, month, kjdm, fzdm1, kjfx, kjsx, ncJE, ncSL, JE, SL, jfjeYJ, dfjeYJ, jfslYJ, dfslYJ,
       jfjeLJ, dfjeLJ, jfslLJ, dfslLJ, jeYE, slYE
FROM pair_balances(?1, ?2, CAST(?3 AS INTEGER), CAST(?4 AS INTEGER))
ORDER BY kjdm, fzdm1
