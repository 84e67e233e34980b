-- General-ledger lines: the accounts of a code range rolled up to the account of the lowest code
-- (to the level-1 accounts when that code is shorter than a level-1 code), per year.
-- Parameters: ?1 lowest account code, ?2 highest account code, ?3 year. Callers pass a level-1
-- code and that code followed by "z".
-- Lines of each rolled-up account, in this order:
--   flag 0 "上年结转": the balance at the start of the year (month 1);
--   flag 1 "上月结转": instead of it, in a year whose books start after January: the balance at the
--          start of that month, with the debit and credit booked from January up to it;
--   flag 3: one line per voucher: the voucher's debit and credit on the account and the accounts
--          below it, with the voucher's day, attachments and the summary of its first line there;
--          in voucher-number order within the month;
--   flag 8 "月    计": the month's debit and credit, right after the month's last voucher;
--   flag 9 "累    计": debit and credit from January to the month, right after the month total.
-- Months without vouchers have no lines. yeje is the running balance after the line, signed to
-- the account's direction (kjkmGL.fx); the total lines carry the month's closing balance.
-- day, pzh and fjs are empty except on voucher lines. px numbers the rows in order (accounts by
-- code); the rows come ordered by px.
-- Columns: px, flag, year, month, day, pzh, fjs, zy, kjdm, kjfx, jfje, dfje, yeje.
WITH
zz_p AS (
  -- The year's first month: the month its opening rows open, else month 1, except in the books'
  -- first year, which starts with its first voucher month. klen: length of the rolled-up codes.
  SELECT CAST(?3 AS INTEGER) AS y,
         coalesce((SELECT month FROM yeGL WHERE year = CAST(?3 AS INTEGER) LIMIT 1),
                  CASE WHEN EXISTS (SELECT 1 FROM pzGL WHERE year = CAST(?3 AS INTEGER) - 1) THEN 1
                       ELSE (SELECT min(month) FROM pzGL WHERE year = CAST(?3 AS INTEGER)) END,
                  1) AS m0,
         max(coalesce((SELECT min(length(dm)) FROM kjkmGL), 0), length(?1)) AS klen
),
-- Vouchers of the range and year with their totals on it, in cents so that later sums are exact.
-- The bare columns come from the voucher's first line on the range (min XhInPzh).
zz_v AS (
  SELECT substr(g.kjdm, 1, (SELECT klen FROM zz_p)) AS kjdm, g.month, g.pzh, min(g.XhInPzh) AS xh, g.day, g.fjs, g.zy,
         CAST(sum(g.jfje) * 100 + CASE WHEN sum(g.jfje) < 0 THEN -0.5 ELSE 0.5 END AS INTEGER) AS jf,
         CAST(sum(g.dfje) * 100 + CASE WHEN sum(g.dfje) < 0 THEN -0.5 ELSE 0.5 END AS INTEGER) AS df
  FROM pzGL g
  WHERE g.kjdm >= ?1 AND g.kjdm <= ?2 AND g.year = CAST(?3 AS INTEGER)
  GROUP BY g.month, g.pzh, 1
),
zz_m AS (
  SELECT kjdm, month, sum(jf) AS jf, sum(df) AS df FROM zz_v GROUP BY kjdm, month
),
zz_o AS (
  SELECT substr(e.kjdm, 1, (SELECT klen FROM zz_p)) AS kjdm,
         sum(CAST(e.JE * 100 + CASE WHEN e.JE < 0 THEN -0.5 ELSE 0.5 END AS INTEGER)) AS je,
         sum(CAST(e.jfjeLJ * 100 + CASE WHEN e.jfjeLJ < 0 THEN -0.5 ELSE 0.5 END AS INTEGER)) AS jf,
         sum(CAST(e.dfjeLJ * 100 + CASE WHEN e.dfjeLJ < 0 THEN -0.5 ELSE 0.5 END AS INTEGER)) AS df
  FROM yeGL e
  WHERE e.kjdm >= ?1 AND e.kjdm <= ?2 AND e.year = CAST(?3 AS INTEGER)
  GROUP BY 1
),
-- One ledger per rolled-up account with opening rows or vouchers. All ledgers share one running
-- sum: the opening line of each carries its balance less the closing balance of the one before.
zz_k AS (
  SELECT k.kjdm, coalesce(a.fx, 0) AS fx, coalesce(o.je, 0) AS je,
         CASE WHEN p.m0 > 1 THEN coalesce(o.jf, 0) ELSE 0 END AS jf,
         CASE WHEN p.m0 > 1 THEN coalesce(o.df, 0) ELSE 0 END AS df,
         row_number() OVER (ORDER BY k.kjdm) AS ord,
         coalesce(lag(coalesce(o.je, 0) + CASE WHEN a.fx = 1 THEN -coalesce(t.mv, 0) ELSE coalesce(t.mv, 0) END)
                    OVER (ORDER BY k.kjdm), 0) AS carried
  FROM (SELECT kjdm FROM zz_o UNION SELECT kjdm FROM zz_m) k
  LEFT JOIN zz_o o ON o.kjdm = k.kjdm
  LEFT JOIN kjkmGL a ON a.dm = k.kjdm
  LEFT JOIN (SELECT kjdm, sum(jf - df) AS mv FROM zz_m GROUP BY kjdm) t ON t.kjdm = k.kjdm,
  zz_p p
),
zz_r AS (
  SELECT p.y, k.ord, 0 AS sm, CASE WHEN p.m0 > 1 THEN 1 ELSE 0 END AS flag, p.m0 AS month,
         NULL AS day, NULL AS pzh, NULL AS fjs,
         CASE WHEN p.m0 > 1 THEN '上月结转' ELSE '上年结转' END AS zy,
         k.kjdm, k.fx, k.jf, k.df, k.je - k.carried AS mv
  FROM zz_k k, zz_p p
  UNION ALL
  SELECT CAST(?3 AS INTEGER), k.ord, v.month, 3, v.month, v.day, v.pzh, v.fjs, v.zy, v.kjdm, k.fx,
         v.jf, v.df, CASE WHEN k.fx = 1 THEN v.df - v.jf ELSE v.jf - v.df END
  FROM zz_v v JOIN zz_k k ON k.kjdm = v.kjdm
  UNION ALL
  SELECT CAST(?3 AS INTEGER), k.ord, m.month, 8, m.month, NULL, NULL, NULL, '月    计', m.kjdm, k.fx,
         m.jf, m.df, 0
  FROM zz_m m JOIN zz_k k ON k.kjdm = m.kjdm
  UNION ALL
  SELECT CAST(?3 AS INTEGER), k.ord, m.month, 9, m.month, NULL, NULL, NULL, '累    计', m.kjdm, k.fx,
         k.jf + sum(m.jf) OVER (PARTITION BY m.kjdm ORDER BY m.month),
         k.df + sum(m.df) OVER (PARTITION BY m.kjdm ORDER BY m.month), 0
  FROM zz_m m JOIN zz_k k ON k.kjdm = m.kjdm
)
SELECT row_number() OVER w AS px, r.flag, r.y AS year, r.month, r.day, r.pzh, r.fjs, r.zy,
       r.kjdm, r.fx AS kjfx, r.jf / 100.0 AS jfje, r.df / 100.0 AS dfje, sum(r.mv) OVER w / 100.0 AS yeje
FROM zz_r r
WINDOW w AS (ORDER BY r.ord, r.sm, r.flag, r.pzh ROWS UNBOUNDED PRECEDING)
ORDER BY r.ord, r.sm, r.flag, r.pzh
