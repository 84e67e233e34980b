-- The accounts that take postings: the last-level accounts of the chart (mj set).
-- No parameters. One row per account, in code order; every kjkmGL column
-- (id, dm, mc, py, wb, jc, mj, lb, fx, sx, hb, dj, bz).
SELECT *
FROM kjkmGL
WHERE mj <> 0
ORDER BY dm
