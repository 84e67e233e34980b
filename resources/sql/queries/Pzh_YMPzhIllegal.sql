-- Voucher numbers no voucher may carry: missing, zero or negative (a voucher is saved only
-- with a number of 1 or more). Gaps in the sequence 1, 2, 3 … are not listed here: the
-- voucher check reports them from Pzh_YMPzhALL and renumbering closes them.
-- No parameters (callers filter on year and month). One row per such voucher, in year,
-- month and number order. Columns: year, month, pzh.
-- The months are found by hopping along the (year, month, pzh) index, and in each month only
-- the index entries below 1 are read, so the cost does not grow with the book.
WITH RECURSIVE
  y(year) AS (
    SELECT min(year) FROM pzGL
    UNION ALL
    SELECT (SELECT min(p.year) FROM pzGL AS p WHERE p.year > y.year) FROM y WHERE y.year IS NOT NULL
  ),
  ym(year, month) AS (
    SELECT y.year, (SELECT min(p.month) FROM pzGL AS p WHERE p.year = y.year) FROM y WHERE y.year IS NOT NULL
    UNION ALL
    SELECT ym.year, (SELECT min(p.month) FROM pzGL AS p WHERE p.year = ym.year AND p.month > ym.month)
    FROM ym WHERE ym.month IS NOT NULL
  ),
  bad(year, month, pzh) AS (
    SELECT p.year, p.month, p.pzh
    FROM ym CROSS JOIN pzGL AS p
    WHERE p.year = ym.year AND p.month = ym.month AND p.pzh < 1
    UNION ALL
    SELECT p.year, p.month, p.pzh
    FROM ym CROSS JOIN pzGL AS p
    WHERE p.year = ym.year AND p.month = ym.month AND p.pzh IS NULL
  )
SELECT year, month, pzh
FROM bad
GROUP BY year, month, pzh
ORDER BY year, month, pzh
