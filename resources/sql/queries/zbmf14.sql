-- Detail-ledger lines per account and auxiliary account: one ledger per pair (kjdm, fzdm1) of the
-- accounts in a code range. Callers keep one auxiliary account with "where (fzdm1 = id)".
-- Parameters: ?1 lowest account code, ?2 highest account code, ?3 year.
-- Lines of each ledger, in this order:
--   flag 0 "上年结转": the balance at the start of the year (month 1);
--   flag 1 "上月结转": instead of it, in a year whose books start after January: the balance at the
--          start of that month, with the debit and credit booked from January up to it;
--   flag 3: one line per voucher line, in voucher-number order within the month;
--   flag 8 "月    计": the month's debit and credit, right after the month's last voucher line;
--   flag 9 "累    计": debit and credit from January to the month, right after the month total.
-- Months without voucher lines have no lines. yeje and yesl are the running amount and quantity
-- (or foreign amount) balances after the line, signed to the account's direction (kjkmGL.fx); the
-- total lines carry the month's closing balances. Prices: jfdj and dfdj as booked on voucher lines,
-- amount / quantity on the other lines; yedj = yeje / yesl (0 without a quantity balance).
-- day, pzh, xhInPzh, fjs and the journal columns (fzdm2 the counterpart unit, fzkmmc2 its name,
-- qtxx1 bill type, qtxx2 bill number) are empty except on voucher lines. px numbers the rows in
-- order (by kjdm, fzdm1); the rows come ordered by px.
-- Columns: px, flag, year, month, day, pzh, xhInPzh, fjs, zy, kjdm, kjfx, fzdm1, jfje, dfje, yeje,
-- jfsl, jfdj, dfsl, dfdj, yesl, yedj, fzdm2, fzkmmc2, qtxx1, qtxx2.
WITH
mf_p AS (
  -- The year's first month: the month its opening rows open, else month 1, except in the books'
  -- first year, which starts with its first voucher month.
  SELECT CAST(?3 AS INTEGER) AS y,
         coalesce((SELECT month FROM yeGL WHERE year = CAST(?3 AS INTEGER) LIMIT 1),
                  CASE WHEN EXISTS (SELECT 1 FROM pzGL WHERE year = CAST(?3 AS INTEGER) - 1) THEN 1
                       ELSE (SELECT min(month) FROM pzGL WHERE year = CAST(?3 AS INTEGER)) END,
                  1) AS m0
),
-- Month totals per pair; amounts in cents and quantities in ten-thousandths so that sums are exact.
mf_m AS (
  SELECT g.kjdm, g.fzdm1, g.month,
         sum(CAST(g.jfje * 100 + CASE WHEN g.jfje < 0 THEN -0.5 ELSE 0.5 END AS INTEGER)) AS jf,
         sum(CAST(g.dfje * 100 + CASE WHEN g.dfje < 0 THEN -0.5 ELSE 0.5 END AS INTEGER)) AS df,
         sum(CAST(g.jfsl * 10000 + CASE WHEN g.jfsl < 0 THEN -0.5 ELSE 0.5 END AS INTEGER)) AS jq,
         sum(CAST(g.dfsl * 10000 + CASE WHEN g.dfsl < 0 THEN -0.5 ELSE 0.5 END AS INTEGER)) AS dq
  FROM pzGL g
  WHERE g.kjdm >= ?1 AND g.kjdm <= ?2 AND g.year = CAST(?3 AS INTEGER)
  GROUP BY g.year, g.kjdm, g.fzdm1, g.month
),
mf_o AS (
  SELECT kjdm, fzdm1,
         sum(CAST(JE * 100 + CASE WHEN JE < 0 THEN -0.5 ELSE 0.5 END AS INTEGER)) AS je,
         sum(CAST(jfjeLJ * 100 + CASE WHEN jfjeLJ < 0 THEN -0.5 ELSE 0.5 END AS INTEGER)) AS jf,
         sum(CAST(dfjeLJ * 100 + CASE WHEN dfjeLJ < 0 THEN -0.5 ELSE 0.5 END AS INTEGER)) AS df,
         sum(CAST(SL * 10000 + CASE WHEN SL < 0 THEN -0.5 ELSE 0.5 END AS INTEGER)) AS sl,
         sum(CAST(jfslLJ * 10000 + CASE WHEN jfslLJ < 0 THEN -0.5 ELSE 0.5 END AS INTEGER)) AS jq,
         sum(CAST(dfslLJ * 10000 + CASE WHEN dfslLJ < 0 THEN -0.5 ELSE 0.5 END AS INTEGER)) AS dq
  FROM yeGL
  WHERE kjdm >= ?1 AND kjdm <= ?2 AND year = CAST(?3 AS INTEGER)
  GROUP BY kjdm, fzdm1
),
-- One ledger per pair with opening rows or voucher lines. All ledgers share one running sum (and
-- one of quantities): the opening line of each carries its balance less the closing balance of
-- the ledger before it.
mf_k AS (
  SELECT k.kjdm, k.fzdm1, coalesce(a.fx, 0) AS fx,
         coalesce(o.je, 0) AS je, coalesce(o.sl, 0) AS sl,
         CASE WHEN p.m0 > 1 THEN coalesce(o.jf, 0) ELSE 0 END AS jf,
         CASE WHEN p.m0 > 1 THEN coalesce(o.df, 0) ELSE 0 END AS df,
         CASE WHEN p.m0 > 1 THEN coalesce(o.jq, 0) ELSE 0 END AS jq,
         CASE WHEN p.m0 > 1 THEN coalesce(o.dq, 0) ELSE 0 END AS dq,
         row_number() OVER (ORDER BY k.kjdm, k.fzdm1) AS ord,
         coalesce(lag(coalesce(o.je, 0) + CASE WHEN a.fx = 1 THEN -coalesce(t.mv, 0) ELSE coalesce(t.mv, 0) END)
                    OVER (ORDER BY k.kjdm, k.fzdm1), 0) AS carried,
         coalesce(lag(coalesce(o.sl, 0) + CASE WHEN a.fx = 1 THEN -coalesce(t.qv, 0) ELSE coalesce(t.qv, 0) END)
                    OVER (ORDER BY k.kjdm, k.fzdm1), 0) AS carriedq
  FROM (SELECT kjdm, fzdm1 FROM mf_o UNION SELECT kjdm, fzdm1 FROM mf_m) k
  LEFT JOIN mf_o o ON o.kjdm = k.kjdm AND o.fzdm1 = k.fzdm1
  LEFT JOIN kjkmGL a ON a.dm = k.kjdm
  LEFT JOIN (SELECT kjdm, fzdm1, sum(jf - df) AS mv, sum(jq - dq) AS qv FROM mf_m GROUP BY kjdm, fzdm1) t
         ON t.kjdm = k.kjdm AND t.fzdm1 = k.fzdm1,
  mf_p p
),
mf_r AS (
  SELECT p.y, k.ord, 0 AS sm, CASE WHEN p.m0 > 1 THEN 1 ELSE 0 END AS flag, p.m0 AS month,
         NULL AS day, NULL AS pzh, NULL AS xh, NULL AS fjs,
         CASE WHEN p.m0 > 1 THEN '上月结转' ELSE '上年结转' END AS zy,
         k.kjdm, k.fx, k.fzdm1, k.jf, k.df, k.jq, k.dq, NULL AS jfdj, NULL AS dfdj,
         k.je - k.carried AS mv, k.sl - k.carriedq AS qv,
         NULL AS fzdm2, NULL AS fzkmmc2, NULL AS qtxx1, NULL AS qtxx2
  FROM mf_k k, mf_p p
  UNION ALL
  SELECT CAST(?3 AS INTEGER), k.ord, l.month, 3, l.month, l.day, l.pzh, l.XhInPzh, l.fjs, l.zy, l.kjdm, k.fx,
         l.fzdm1, l.jf, l.df, l.jq, l.dq, l.jfdj, l.dfdj,
         CASE WHEN k.fx = 1 THEN l.df - l.jf ELSE l.jf - l.df END,
         CASE WHEN k.fx = 1 THEN l.dq - l.jq ELSE l.jq - l.dq END,
         l.fzdm2, u.mc, l.qtxx1, l.qtxx2
  FROM (SELECT g.*,
               CAST(g.jfje * 100 + CASE WHEN g.jfje < 0 THEN -0.5 ELSE 0.5 END AS INTEGER) AS jf,
               CAST(g.dfje * 100 + CASE WHEN g.dfje < 0 THEN -0.5 ELSE 0.5 END AS INTEGER) AS df,
               CAST(g.jfsl * 10000 + CASE WHEN g.jfsl < 0 THEN -0.5 ELSE 0.5 END AS INTEGER) AS jq,
               CAST(g.dfsl * 10000 + CASE WHEN g.dfsl < 0 THEN -0.5 ELSE 0.5 END AS INTEGER) AS dq
        FROM pzGL g
        WHERE g.kjdm >= ?1 AND g.kjdm <= ?2 AND g.year = CAST(?3 AS INTEGER)) l
  JOIN mf_k k ON k.kjdm = l.kjdm AND k.fzdm1 = l.fzdm1
  LEFT JOIN fzkmGL u ON u.id = l.fzdm2 AND l.fzdm2 <> 0
  UNION ALL
  SELECT CAST(?3 AS INTEGER), k.ord, m.month, 8, m.month, NULL, NULL, NULL, NULL, '月    计', m.kjdm, k.fx,
         m.fzdm1, m.jf, m.df, m.jq, m.dq, NULL, NULL, 0, 0, NULL, NULL, NULL, NULL
  FROM mf_m m JOIN mf_k k ON k.kjdm = m.kjdm AND k.fzdm1 = m.fzdm1
  UNION ALL
  SELECT CAST(?3 AS INTEGER), k.ord, m.month, 9, m.month, NULL, NULL, NULL, NULL, '累    计', m.kjdm, k.fx,
         m.fzdm1,
         k.jf + sum(m.jf) OVER c, k.df + sum(m.df) OVER c, k.jq + sum(m.jq) OVER c, k.dq + sum(m.dq) OVER c,
         NULL, NULL, 0, 0, NULL, NULL, NULL, NULL
  FROM mf_m m JOIN mf_k k ON k.kjdm = m.kjdm AND k.fzdm1 = m.fzdm1
  WINDOW c AS (PARTITION BY m.kjdm, m.fzdm1 ORDER BY m.month)
)
SELECT row_number() OVER w AS px, r.flag, r.y AS year, r.month, r.day, r.pzh, r.xh AS xhInPzh, r.fjs, r.zy,
       r.kjdm, r.fx AS kjfx, r.fzdm1, r.jf / 100.0 AS jfje, r.df / 100.0 AS dfje, sum(r.mv) OVER w / 100.0 AS yeje,
       r.jq / 10000.0 AS jfsl,
       coalesce(r.jfdj, CASE WHEN r.jq <> 0 THEN round(r.jf * 100.0 / r.jq, 4) ELSE 0.0 END) AS jfdj,
       r.dq / 10000.0 AS dfsl,
       coalesce(r.dfdj, CASE WHEN r.dq <> 0 THEN round(r.df * 100.0 / r.dq, 4) ELSE 0.0 END) AS dfdj,
       sum(r.qv) OVER w / 10000.0 AS yesl,
       CASE WHEN sum(r.qv) OVER w <> 0 THEN round(sum(r.mv) OVER w * 100.0 / sum(r.qv) OVER w, 4) ELSE 0.0 END AS yedj,
       r.fzdm2, r.fzkmmc2, r.qtxx1, r.qtxx2
FROM mf_r r
WINDOW w AS (ORDER BY r.ord, r.sm, r.flag, r.pzh, r.xh ROWS UNBOUNDED PRECEDING)
ORDER BY r.ord, r.sm, r.flag, r.pzh, r.xh
