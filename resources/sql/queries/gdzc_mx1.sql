-- Fixed-asset ledger lines: per asset (fzdm1) the lines of the accounts of attribute 14 (cost) and
-- 13 (accumulated depreciation) in a code range, for a year. Callers filter the months and the
-- asset ("(fzdm1 = id)").
-- Parameters: ?1 lowest account code, ?2 highest account code, ?3 year.
-- Lines of each asset, in this order, cost side (kjsx 14) before depreciation side (kjsx 13) where
-- both have a line of the same kind:
--   flag 0 "上年结转": per side the balance at the start of the year (month 1);
--   flag 1 "上月结转": instead of it, in a year whose books start after January: the balance at the
--          start of that month, with the debit and credit booked from January up to it;
--   flag 3: one line per voucher line, in voucher-number and line order within the month;
--   flag 8 "月    计": per side with lines in the month, the month's debit and credit, after the
--          month's last voucher line;
--   flag 9 "累    计": per side, debit and credit from January to the month, after the month totals.
-- Months without voucher lines have no lines. yeje and yesl: the running amount and quantity
-- balances of the line's side after the line, signed to the account's direction (kjkmGL.fx); the
-- total lines carry the month's closing balances. jfdj, dfdj: as booked on voucher lines, amount
-- / quantity on the other lines; yedj = yeje / yesl (0 without a quantity balance).
-- kjdm, day, pzh, xhInPzh and fjs are empty except on voucher lines. px numbers the rows in order
-- (assets by id); the rows come ordered by px.
-- Columns: px, year, month, flag, pzh, xhInPzh, day, fjs, zy, kjdm, kjsx, fzdm1, jfje, dfje, yeje,
-- jfsl, dfsl, jfdj, dfdj, yesl, yedj.
WITH
gm_p AS (
  -- The year's first month: the month its opening rows open, else month 1, except in the books'
  -- first year, which starts with its first voucher month.
  SELECT CAST(?3 AS INTEGER) AS y,
         coalesce((SELECT month FROM yeGL WHERE year = CAST(?3 AS INTEGER) LIMIT 1),
                  CASE WHEN EXISTS (SELECT 1 FROM pzGL WHERE year = CAST(?3 AS INTEGER) - 1) THEN 1
                       ELSE (SELECT min(month) FROM pzGL WHERE year = CAST(?3 AS INTEGER)) END,
                  1) AS m0
),
gm_a AS (
  SELECT dm, sx, CASE WHEN fx = 1 THEN -1 ELSE 1 END AS sg
  FROM kjkmGL
  WHERE (sx = 13 OR sx = 14) AND dm >= ?1 AND dm <= ?2
),
-- Voucher lines; amounts in cents and quantities in ten-thousandths so that sums are exact. The
-- few accounts lead (CROSS JOIN keeps them the outer loop): else every line of the year is read.
gm_l AS (
  SELECT g.fzdm1, a.sx, a.sg, g.kjdm, g.month, g.day, g.pzh, g.XhInPzh AS xh, g.fjs, g.zy, g.jfdj, g.dfdj,
         cents(g.jfje) AS jf,
         cents(g.dfje) AS df,
         qty4(g.jfsl) AS jq,
         qty4(g.dfsl) AS dq
  FROM gm_a a CROSS JOIN pzGL g ON g.kjdm = a.dm AND g.year = CAST(?3 AS INTEGER)
),
gm_m AS (
  SELECT fzdm1, sx, month, sum(jf) AS jf, sum(df) AS df, sum(jq) AS jq, sum(dq) AS dq
  FROM gm_l GROUP BY fzdm1, sx, month
),
gm_o AS (
  SELECT e.fzdm1, a.sx,
         sum(cents(e.JE)) AS je,
         sum(qty4(e.SL)) AS sl,
         sum(cents(e.jfjeLJ)) AS jf,
         sum(cents(e.dfjeLJ)) AS df,
         sum(qty4(e.jfslLJ)) AS jq,
         sum(qty4(e.dfslLJ)) AS dq
  FROM gm_a a CROSS JOIN yeGL e ON e.kjdm = a.dm AND e.year = CAST(?3 AS INTEGER)
  GROUP BY e.fzdm1, a.sx
),
-- Both sides of every asset with opening rows or voucher lines on either side.
gm_k AS (
  SELECT f.fzdm1, s.sx,
         coalesce(o.je, 0) AS je, coalesce(o.sl, 0) AS sl,
         CASE WHEN p.m0 > 1 THEN coalesce(o.jf, 0) ELSE 0 END AS jf,
         CASE WHEN p.m0 > 1 THEN coalesce(o.df, 0) ELSE 0 END AS df,
         CASE WHEN p.m0 > 1 THEN coalesce(o.jq, 0) ELSE 0 END AS jq,
         CASE WHEN p.m0 > 1 THEN coalesce(o.dq, 0) ELSE 0 END AS dq
  FROM (SELECT fzdm1 FROM gm_o UNION SELECT fzdm1 FROM gm_m) f
  CROSS JOIN (SELECT 14 AS sx UNION ALL SELECT 13) s
  LEFT JOIN gm_o o ON o.fzdm1 = f.fzdm1 AND o.sx = s.sx,
  gm_p p
),
gm_r AS (
  SELECT k.fzdm1, k.sx, 0 AS sm, CASE WHEN p.m0 > 1 THEN 1 ELSE 0 END AS flag, p.m0 AS month,
         NULL AS kjdm, NULL AS day, NULL AS pzh, NULL AS xh, NULL AS fjs,
         CASE WHEN p.m0 > 1 THEN '上月结转' ELSE '上年结转' END AS zy,
         k.jf, k.df, k.jq, k.dq, NULL AS jfdj, NULL AS dfdj, k.je AS mv, k.sl AS qv
  FROM gm_k k, gm_p p
  UNION ALL
  SELECT fzdm1, sx, month, 3, month, kjdm, day, pzh, xh, fjs, zy, jf, df, jq, dq, jfdj, dfdj,
         sg * (jf - df), sg * (jq - dq)
  FROM gm_l
  UNION ALL
  SELECT fzdm1, sx, month, 8, month, NULL, NULL, NULL, NULL, NULL, '月    计', jf, df, jq, dq, NULL, NULL, 0, 0
  FROM gm_m
  UNION ALL
  SELECT m.fzdm1, m.sx, m.month, 9, m.month, NULL, NULL, NULL, NULL, NULL, '累    计',
         k.jf + sum(m.jf) OVER c, k.df + sum(m.df) OVER c, k.jq + sum(m.jq) OVER c, k.dq + sum(m.dq) OVER c,
         NULL, NULL, 0, 0
  FROM gm_m m JOIN gm_k k ON k.fzdm1 = m.fzdm1 AND k.sx = m.sx
  WINDOW c AS (PARTITION BY m.fzdm1, m.sx ORDER BY m.month)
),
gm_b AS (
  SELECT r.*,
         sum(r.mv) OVER (PARTITION BY r.fzdm1, r.sx ORDER BY r.sm, r.flag, r.pzh, r.xh ROWS UNBOUNDED PRECEDING) AS ye,
         sum(r.qv) OVER (PARTITION BY r.fzdm1, r.sx ORDER BY r.sm, r.flag, r.pzh, r.xh ROWS UNBOUNDED PRECEDING) AS yq
  FROM gm_r r
)
SELECT row_number() OVER (ORDER BY b.fzdm1, b.sm, b.flag, b.pzh, b.xh, b.sx DESC) AS px,
       (SELECT y FROM gm_p) AS year, b.month, b.flag, b.pzh, b.xh AS xhInPzh, b.day, b.fjs, b.zy, b.kjdm,
       b.sx AS kjsx, b.fzdm1, b.jf / 100.0 AS jfje, b.df / 100.0 AS dfje, b.ye / 100.0 AS yeje,
       b.jq / 10000.0 AS jfsl, b.dq / 10000.0 AS dfsl,
       coalesce(b.jfdj, CASE WHEN b.jq <> 0 THEN round(b.jf * 100.0 / b.jq, 4) ELSE 0.0 END) AS jfdj,
       coalesce(b.dfdj, CASE WHEN b.dq <> 0 THEN round(b.df * 100.0 / b.dq, 4) ELSE 0.0 END) AS dfdj,
       b.yq / 10000.0 AS yesl,
       CASE WHEN b.yq <> 0 THEN round(b.ye * 100.0 / b.yq, 4) ELSE 0.0 END AS yedj
FROM gm_b b
ORDER BY px
