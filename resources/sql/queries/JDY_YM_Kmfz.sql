-- Month balances per account and auxiliary account, as JDY_YM_Kmfz5 (same parameters, rows,
-- order and columns).
SELECT * FROM JDY_YM_Kmfz5
