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
-- The lines are summed in one pass in the order of the index pzGL_ykfm.
SELECT cl.kjdm AS kjdm, cl.fzdm1 AS fzdm1, cl.kjsx AS kjsx, cl.fzsx AS fzsx,
       cl.je AS ncJE, cl.sl AS ncSL, cl.je AS JE, cl.sl AS SL
FROM (SELECT nc.kjdm AS kjdm, nc.fzdm1 AS fzdm1,
             coalesce(km.sx, max(nc.kjsx), 0) AS kjsx,
             CASE WHEN nc.fzdm1 = 0 THEN 0 ELSE coalesce(fz.sx, max(nc.fzsx), 0) END AS fzsx,
             round(total(nc.je) + CASE WHEN km.fx = 1 THEN total(nc.df) - total(nc.jf)
                                       ELSE total(nc.jf) - total(nc.df) END, 2) AS je,
             round(total(nc.sl) + CASE WHEN km.fx = 1 THEN total(nc.dfsl) - total(nc.jfsl)
                                       ELSE total(nc.jfsl) - total(nc.dfsl) END, 4) AS sl
      FROM (SELECT ye.kjdm AS kjdm, ye.fzdm1 AS fzdm1, ye.kjsx AS kjsx, ye.fzsx AS fzsx,
                   ye.JE AS je, ye.SL AS sl, 0 AS jf, 0 AS df, 0 AS jfsl, 0 AS dfsl
            FROM yeGL AS ye
            WHERE ye.year = CAST(?1 AS INTEGER)
            UNION ALL
            SELECT pz.kjdm, pz.fzdm1, NULL, NULL, 0, 0,
                   total(pz.jfje), total(pz.dfje), total(pz.jfsl), total(pz.dfsl)
            FROM pzGL AS pz
            WHERE pz.year = CAST(?1 AS INTEGER)
            GROUP BY pz.kjdm, pz.fzdm1) AS nc
      LEFT JOIN kjkmGL AS km ON km.dm = nc.kjdm
      LEFT JOIN fzkmGL AS fz ON fz.id = nc.fzdm1 AND nc.fzdm1 <> 0
      GROUP BY nc.kjdm, nc.fzdm1) AS cl
WHERE cl.je <> 0 OR cl.sl <> 0
ORDER BY cl.kjdm, cl.fzdm1
