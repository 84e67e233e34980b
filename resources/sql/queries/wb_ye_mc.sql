-- Foreign-currency balances at the end of one month, for the exchange-difference voucher.
-- Parameters: ?1 lowest account code, ?2 highest account code, ?3 year, ?4 month.
-- The rows of JDY_YM_Kmfz5 whose auxiliary account is kept in a foreign currency (fzkmGL.sx 1)
-- with a currency name, ordered by kjdm, fzdm1: kjdm, kjfx, kjlb (the account's category), kjsx,
-- fzdm1, wbMC (currency), jeYE (local-currency balance), slYE (foreign-currency balance), both
-- signed to the account's direction.
SELECT c.kjdm, c.kjfx, coalesce(k.lb, 0) AS kjlb, c.kjsx, c.fzdm1, f.wbMC, c.jeYE, c.slYE
FROM JDY_YM_Kmfz5 AS c
JOIN fzkmGL AS f ON f.id = c.fzdm1
LEFT JOIN kjkmGL AS k ON k.dm = c.kjdm
WHERE f.sx = 1 AND trim(coalesce(f.wbMC, '')) <> ''
ORDER BY c.kjdm, c.fzdm1
