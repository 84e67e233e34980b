-- Voucher lines of one year with the names of their accounts, for the voucher list, voucher
-- printing and export.
-- Parameters: ?1, ?2 lowest and highest account code (text; callers pass "0" and "z"; bounds
-- as in JD_YM), ?3 the year.
-- One row per voucher line of the year whose account lies in the bounds. The rows come in no
-- promised order (callers add ORDER BY): an ORDER BY here would keep the callers' month
-- conditions from reaching the (year, month, pzh) index.
-- Columns: every pzGL column (id, year, month, day, pzh, XhInPzh, fjs, zy, kjdm, kjsx, fzdm1,
-- fzsx, fzdm2, jfje, dfje, jfsl, jfdj, dfsl, dfdj, qtxx1, qtxx2, bz, zdRen, shRen, jzRen, zgRen,
-- IsAuto), then kjkmmc (the account's name), fzkmmc1, fzkmmc2 (names of the auxiliary account
-- fzdm1 and of the counterpart fzdm2; "" for none), IsAuto1 ("是" for a line of an automatic
-- period-end voucher, else "否"), IsCheck1 ("是" once reviewed: shRen not blank, else "否"),
-- IsJz1 ("是" once posted: jzRen not blank, else "否"). Amounts come rounded to cents, quantities
-- and prices to 4 decimals, so that the callers' totals (merged printing) add rounded lines.
SELECT p.id, p.year, p.month, p.day, p.pzh, p.XhInPzh, p.fjs, p.zy, p.kjdm, p.kjsx, p.fzdm1, p.fzsx, p.fzdm2,
       round(p.jfje, 2) AS jfje, round(p.dfje, 2) AS dfje, round(p.jfsl, 4) AS jfsl, round(p.jfdj, 4) AS jfdj,
       round(p.dfsl, 4) AS dfsl, round(p.dfdj, 4) AS dfdj,
       p.qtxx1, p.qtxx2, p.bz, p.zdRen, p.shRen, p.jzRen, p.zgRen, p.IsAuto,
       name_of('kjkmGL', p.kjdm) AS kjkmmc,
       CASE WHEN p.fzdm1 <> 0 THEN name_of('fzkmGL', p.fzdm1) ELSE '' END AS fzkmmc1,
       CASE WHEN p.fzdm2 <> 0 THEN name_of('fzkmGL', p.fzdm2) ELSE '' END AS fzkmmc2,
       CASE WHEN p.IsAuto <> 0 THEN '是' ELSE '否' END AS IsAuto1,
       CASE WHEN coalesce(trim(p.shRen), '') <> '' THEN '是' ELSE '否' END AS IsCheck1,
       CASE WHEN coalesce(trim(p.jzRen), '') <> '' THEN '是' ELSE '否' END AS IsJz1
FROM pzGL AS p
WHERE p.year = CAST(?3 AS INTEGER)
  AND +p.kjdm >= ?1
  -- A code at or below ?2 has its first characters there too: the cheap test decides most lines.
  AND (+p.kjdm <= ?2 OR substr(p.kjdm, 1, length(?2)) <= ?2 COLLATE NOCASE)
