-- Vouchers per month: the highest voucher number and the number of vouchers.
-- No parameters (callers filter on year and month). One row per year and month that has
-- voucher lines, in year and month order. Columns: year, month, pzhMax, pzhSum.
SELECT year, month, max(pzh) AS pzhMax, count(DISTINCT pzh) AS pzhSum
FROM pzGL
GROUP BY year, month
ORDER BY year, month
