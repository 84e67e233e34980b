-- Fixed-asset depreciation of a month: one row per card that depreciates in the month, by name.
-- Parameters: ?1 year, ?2 month.
-- A card depreciates when its monthly amount per unit (f_per_per) is not 0, its expense account
-- (f_kjdm) is set and the month lies within its first and last depreciation month, both included
-- (f_y1/f_m1 to f_y2/f_m2). zj1m, the month's depreciation, is the quantity held at the end of the
-- month times f_per_per, at most the net value then and never below 0; cards with zj1m 0 are left
-- out. netValue: cost − accumulated depreciation at the end of the month (gdzc_pcb).
-- Columns: id, mc, f_kjdm, f_fzdm1, zj1m, netValue, gdzcSL, f_per_per.
SELECT id, mc, f_kjdm, f_fzdm1, zj1m, netValue, gdzcSL, f_per_per
FROM (SELECT p.*, max(0, min(round(p.gdzcSL * p.f_per_per, 2), p.netValue)) AS zj1m
      FROM gdzc_pcb p
      WHERE p.f_per_per <> 0 AND coalesce(p.f_kjdm, '') <> '' AND p.f_y1 > 0 AND p.f_y2 > 0
        AND CAST(?1 AS INTEGER) * 12 + CAST(?2 AS INTEGER) BETWEEN p.f_y1 * 12 + p.f_m1 AND p.f_y2 * 12 + p.f_m2)
WHERE zj1m > 0
ORDER BY mc COLLATE gbk, id
