-- Fixed-asset inventory at the end of a month: one row per fixed-asset card (fzkmGL, bh 13 or 14),
-- by name. Parameters: ?1 year, ?2 month.
-- The position comes from the year's opening rows and its voucher lines up to the month on the
-- accounts of attribute 14 (cost) and 13 (accumulated depreciation), each signed to its account's
-- direction (kjkmGL.fx).
-- Columns: the card's columns (id, mc, dwmc, bz, f_y1, f_m1, f_y2, f_m2, f_per_per, f_kjdm,
-- f_fzdm1, f_no, f_lb, f_firm, f_buy_y, f_buy_m, f_use_y, f_resi_v, …) and gdzcSL (quantity held),
-- gdzcDJ (cost ÷ quantity, 4 decimals; 0 without quantity), gdzcJE (cost), ljzjJE (accumulated
-- depreciation), netValue (cost − accumulated depreciation); 0 for a card without any of them.
WITH
gp_a AS (
  SELECT dm, sx, CASE WHEN fx = 1 THEN -1 ELSE 1 END AS sg FROM kjkmGL WHERE sx = 13 OR sx = 14
),
-- Amounts in cents and quantities in ten-thousandths, so that sums are exact. The few accounts
-- lead (CROSS JOIN keeps them the outer loop): else every line of the year is read.
gp_s AS (
  SELECT e.fzdm1, a.sx,
         cents(e.JE) AS je,
         qty4(e.SL) AS sl
  FROM gp_a a CROSS JOIN yeGL e ON e.kjdm = a.dm AND e.year = CAST(?1 AS INTEGER)
  UNION ALL
  SELECT g.fzdm1, a.sx,
         a.sg * (cents(g.jfje) - cents(g.dfje)),
         a.sg * (qty4(g.jfsl) - qty4(g.dfsl))
  FROM gp_a a CROSS JOIN pzGL g ON g.kjdm = a.dm AND g.year = CAST(?1 AS INTEGER) AND g.month <= CAST(?2 AS INTEGER)
),
gp_b AS (
  SELECT fzdm1,
         sum(CASE WHEN sx = 14 THEN sl ELSE 0 END) AS sl,
         sum(CASE WHEN sx = 14 THEN je ELSE 0 END) AS cost,
         sum(CASE WHEN sx = 13 THEN je ELSE 0 END) AS dep
  FROM gp_s
  GROUP BY fzdm1
)
SELECT c.*,
       coalesce(b.sl, 0) / 10000.0 AS gdzcSL,
       CASE WHEN b.sl <> 0 THEN round(b.cost * 100.0 / b.sl, 4) ELSE 0.0 END AS gdzcDJ,
       coalesce(b.cost, 0) / 100.0 AS gdzcJE,
       coalesce(b.dep, 0) / 100.0 AS ljzjJE,
       (coalesce(b.cost, 0) - coalesce(b.dep, 0)) / 100.0 AS netValue
FROM fzkmGL c
LEFT JOIN gp_b b ON b.fzdm1 = c.id
WHERE c.bh = 13 OR c.bh = 14
ORDER BY c.mc COLLATE gbk, c.id
