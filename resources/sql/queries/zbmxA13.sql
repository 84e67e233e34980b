-- Detail-ledger lines of every account in a code range, one ledger per account that takes postings.
-- Parameters: ?1 lowest account code, ?2 highest account code, ?3 year.
-- Lines of each account's ledger, in this order:
--   flag 0 "上年结转": the balance at the start of the year (month 1);
--   flag 1 "上月结转": instead of it, in a year whose books start after January: the balance at the
--          start of that month, with the debit and credit booked from January up to it;
--   flag 3: one line per voucher line, in voucher-number order within the month;
--   flag 8 "月    计": the month's debit and credit, right after the month's last voucher line;
--   flag 9 "累    计": debit and credit from January to the month, right after the month total.
-- Months without voucher lines have no lines. yeje is the running balance of the account after the
-- line, signed to its direction (kjkmGL.fx); the total lines carry the month's closing balance.
-- day, pzh, xhInPzh and fjs are empty except on voucher lines. px numbers the rows in order
-- (accounts by code); the rows come ordered by px.
-- Columns: px, flag, year, month, day, pzh, xhInPzh, fjs, zy, kjdm, kjfx, jfje, dfje, yeje.
WITH
mx_p AS (
  -- The year's first month: the month its opening rows open, else month 1, except in the books'
  -- first year, which starts with its first voucher month.
  SELECT CAST(?3 AS INTEGER) AS y,
         coalesce((SELECT month FROM yeGL WHERE year = CAST(?3 AS INTEGER) LIMIT 1),
                  CASE WHEN EXISTS (SELECT 1 FROM pzGL WHERE year = CAST(?3 AS INTEGER) - 1) THEN 1
                       ELSE (SELECT min(month) FROM pzGL WHERE year = CAST(?3 AS INTEGER)) END,
                  1) AS m0
),
-- Voucher lines of the range and year; amounts in cents so that sums are exact.
mx_l AS (
  SELECT g.kjdm, g.month, g.day, g.pzh, g.XhInPzh AS xh, g.fjs, g.zy,
         CAST(g.jfje * 100 + CASE WHEN g.jfje < 0 THEN -0.5 ELSE 0.5 END AS INTEGER) AS jf,
         CAST(g.dfje * 100 + CASE WHEN g.dfje < 0 THEN -0.5 ELSE 0.5 END AS INTEGER) AS df
  FROM pzGL g
  WHERE g.kjdm >= ?1 AND g.kjdm <= ?2 AND g.year = CAST(?3 AS INTEGER)
),
-- Month totals, from the month totals kept per account and auxiliary account (in cents too).
mx_m AS (
  SELECT kjdm, month, sum(jf) AS jf, sum(df) AS df
  FROM pzSum
  WHERE kjdm >= ?1 AND kjdm <= ?2 AND year = CAST(?3 AS INTEGER)
  GROUP BY kjdm, month
),
mx_o AS (
  SELECT kjdm,
         sum(CAST(JE * 100 + CASE WHEN JE < 0 THEN -0.5 ELSE 0.5 END AS INTEGER)) AS je,
         sum(CAST(jfjeLJ * 100 + CASE WHEN jfjeLJ < 0 THEN -0.5 ELSE 0.5 END AS INTEGER)) AS jf,
         sum(CAST(dfjeLJ * 100 + CASE WHEN dfjeLJ < 0 THEN -0.5 ELSE 0.5 END AS INTEGER)) AS df
  FROM yeGL
  WHERE kjdm >= ?1 AND kjdm <= ?2 AND year = CAST(?3 AS INTEGER)
  GROUP BY kjdm
),
-- One ledger per account with opening rows or voucher lines. All ledgers share one running sum:
-- the opening line of each carries its balance less the closing balance of the ledger before it.
mx_k AS (
  SELECT k.kjdm, coalesce(a.fx, 0) AS fx, coalesce(o.je, 0) AS je,
         CASE WHEN p.m0 > 1 THEN coalesce(o.jf, 0) ELSE 0 END AS jf,
         CASE WHEN p.m0 > 1 THEN coalesce(o.df, 0) ELSE 0 END AS df,
         row_number() OVER (ORDER BY k.kjdm) AS ord,
         coalesce(lag(coalesce(o.je, 0) + CASE WHEN a.fx = 1 THEN -coalesce(t.mv, 0) ELSE coalesce(t.mv, 0) END)
                    OVER (ORDER BY k.kjdm), 0) AS carried
  FROM (SELECT kjdm FROM mx_o UNION SELECT kjdm FROM mx_m) k
  LEFT JOIN mx_o o ON o.kjdm = k.kjdm
  LEFT JOIN kjkmGL a ON a.dm = k.kjdm
  LEFT JOIN (SELECT kjdm, sum(jf - df) AS mv FROM mx_m GROUP BY kjdm) t ON t.kjdm = k.kjdm,
  mx_p p
),
mx_r AS (
  SELECT p.y, k.ord, 0 AS sm, CASE WHEN p.m0 > 1 THEN 1 ELSE 0 END AS flag, p.m0 AS month,
         NULL AS day, NULL AS pzh, NULL AS xh, NULL AS fjs,
         CASE WHEN p.m0 > 1 THEN '上月结转' ELSE '上年结转' END AS zy,
         k.kjdm, k.fx, k.jf, k.df, k.je - k.carried AS mv
  FROM mx_k k, mx_p p
  UNION ALL
  SELECT CAST(?3 AS INTEGER), k.ord, l.month, 3, l.month, l.day, l.pzh, l.xh, l.fjs, l.zy, l.kjdm, k.fx,
         l.jf, l.df, CASE WHEN k.fx = 1 THEN l.df - l.jf ELSE l.jf - l.df END
  FROM mx_l l JOIN mx_k k ON k.kjdm = l.kjdm
  UNION ALL
  SELECT CAST(?3 AS INTEGER), k.ord, m.month, 8, m.month, NULL, NULL, NULL, NULL, '月    计', m.kjdm, k.fx,
         m.jf, m.df, 0
  FROM mx_m m JOIN mx_k k ON k.kjdm = m.kjdm
  UNION ALL
  SELECT CAST(?3 AS INTEGER), k.ord, m.month, 9, m.month, NULL, NULL, NULL, NULL, '累    计', m.kjdm, k.fx,
         k.jf + sum(m.jf) OVER (PARTITION BY m.kjdm ORDER BY m.month),
         k.df + sum(m.df) OVER (PARTITION BY m.kjdm ORDER BY m.month), 0
  FROM mx_m m JOIN mx_k k ON k.kjdm = m.kjdm
)
SELECT row_number() OVER w AS px, r.flag, r.y AS year, r.month, r.day, r.pzh, r.xh AS xhInPzh, r.fjs, r.zy,
       r.kjdm, r.fx AS kjfx, r.jf / 100.0 AS jfje, r.df / 100.0 AS dfje, sum(r.mv) OVER w / 100.0 AS yeje
FROM mx_r r
WINDOW w AS (ORDER BY r.ord, r.sm, r.flag, r.pzh, r.xh ROWS UNBOUNDED PRECEDING)
ORDER BY r.ord, r.sm, r.flag, r.pzh, r.xh
