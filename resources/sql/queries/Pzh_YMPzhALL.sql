-- Every voucher once. No parameters (callers filter on year and month).
-- One row per voucher (year, month, pzh), in year, month and number order.
-- Columns: year, month, pzh.
SELECT year, month, pzh
FROM pzGL
GROUP BY year, month, pzh
ORDER BY year, month, pzh
