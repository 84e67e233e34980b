-- The months of JD_YM whose debit and credit totals differ in cents.
-- Parameters and columns as JD_YM (?1, ?2 code bounds, ?3 the year); rows in month order.
SELECT *
FROM JD_YM
WHERE jfjeHJ <> dfjeHJ
ORDER BY year, month
