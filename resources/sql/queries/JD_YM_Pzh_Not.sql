-- The vouchers of JD_YM_Pzh whose debit and credit totals differ in cents: the unbalanced
-- vouchers. A voucher that balances once its lines are rounded to cents is not listed.
-- Parameters and columns as JD_YM_Pzh (?1, ?2 code bounds, ?3 the year); rows in month and
-- number order.
SELECT *
FROM JD_YM_Pzh
WHERE jfjeHJ <> dfjeHJ
ORDER BY year, month, pzh
