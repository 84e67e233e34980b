-- Year end: the next year's opening rows from the closing balances of the year given.
-- Parameter: ?1 year Y.
-- Rows: one per account code kjdm and auxiliary account fzdm1 that has a yeGL row of Y or
-- voucher lines of Y, ordered by kjdm, fzdm1; rows whose rounded figures are all 0 are left out.
-- Columns: kjdm, fzdm1, kjsx, fzsx, ncJE, ncSL, JE, SL.
-- ncJE = JE: the amount balance at the end of December of Y (2 decimals); ncSL = SL: the
-- quantity or foreign-amount balance (4 decimals). Both are the yeGL row's JE / SL (the opening
-- of its month: the start month in the books' first year, else January) plus the year's voucher
-- lines, which lie from that month on, signed in the account's direction: debit minus credit for
-- a debit-normal account, credit minus debit for a credit-normal one. A pair without an opening
-- row opens at 0.
-- kjsx and fzsx are the account's and the auxiliary account's current properties, so rows that
-- carry an older property (changed during the year) merge into one; for an account or auxiliary
-- account that no longer exists the property stored with its opening row is kept, else 0.
-- The lines' totals are the year totals of pzYear (January to December). Both parts of the union
-- come in key order and are merged, not sorted (same column affinities in both parts).
WITH
-- The year's opening rows, one per pair (several rows of a pair add up).
nc_y AS (
  SELECT kjdm, fzdm1, total(JE) AS je, total(SL) AS sl, max(kjsx) AS kjsx, max(fzsx) AS fzsx
  FROM yeGL
  WHERE year = CAST(?1 AS INTEGER)
  GROUP BY kjdm, fzdm1
)
SELECT kjdm, fzdm1, kjsx, fzsx, je AS ncJE, sl AS ncSL, je AS JE, sl AS SL
FROM (
  -- Pairs with lines, each with its opening.
  SELECT s.kjdm AS kjdm, s.fzdm1 AS fzdm1,
         coalesce(km.sx, y.kjsx, 0) AS kjsx,
         CASE WHEN s.fzdm1 = 0 THEN 0 ELSE coalesce(fz.sx, y.fzsx, 0) END AS fzsx,
         round(coalesce(y.je, 0)
               + (CASE WHEN km.fx = 1 THEN s.df12 - s.jf12 ELSE s.jf12 - s.df12 END) / 100.0, 2) AS je,
         round(coalesce(y.sl, 0)
               + (CASE WHEN km.fx = 1 THEN s.dfsl12 - s.jfsl12 ELSE s.jfsl12 - s.dfsl12 END) / 10000.0, 4) AS sl
  FROM pzYear AS s
  LEFT JOIN nc_y AS y ON y.kjdm = s.kjdm AND y.fzdm1 = s.fzdm1
  LEFT JOIN kjkmGL AS km INDEXED BY kjkmGL_lookup ON km.dm = s.kjdm
  LEFT JOIN fzkmGL AS fz ON fz.id = s.fzdm1 AND s.fzdm1 <> 0
  WHERE s.year = CAST(?1 AS INTEGER)
  UNION ALL
  -- Opening rows of pairs without lines.
  SELECT y.kjdm, y.fzdm1,
         coalesce(km.sx, y.kjsx, 0),
         CASE WHEN y.fzdm1 = 0 THEN 0 ELSE coalesce(fz.sx, y.fzsx, 0) END,
         round(y.je, 2), round(y.sl, 4)
  FROM nc_y AS y
  LEFT JOIN kjkmGL AS km INDEXED BY kjkmGL_lookup ON km.dm = y.kjdm
  LEFT JOIN fzkmGL AS fz ON fz.id = y.fzdm1 AND y.fzdm1 <> 0
  WHERE NOT EXISTS (SELECT 1 FROM pzYear AS s
                    WHERE s.year = CAST(?1 AS INTEGER) AND s.kjdm = y.kjdm AND s.fzdm1 = y.fzdm1)
)
WHERE je <> 0 OR sl <> 0
ORDER BY kjdm, fzdm1
