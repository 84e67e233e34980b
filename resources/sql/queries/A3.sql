-- Voucher lines of one year with the names of their accounts, for the universal totals.
-- Parameters: ?1, ?2 lowest and highest account code (text; callers pass "0" and "z"; bounds
-- as in JD_YM), ?3 the year.
-- One row per voucher line of the year whose account lies in the bounds, in no promised order
-- (callers group and order; an ORDER BY here would keep their month conditions from reaching
-- the (year, month, pzh) index). Columns: year, month, day, pzh, zy, kjdm, kjkmmc (the
-- account's name), fzkmmc1 (the auxiliary account's name, "" for none), jfSL, jfDJ, jfJE, dfSL,
-- dfDJ, dfJE (quantities, unit prices and amounts of the two sides; amounts rounded to cents,
-- quantities and prices to 4 decimals, so that the callers' totals add rounded lines).
SELECT p.year, p.month, p.day, p.pzh, p.zy, p.kjdm,
       name_of('kjkmGL', p.kjdm) AS kjkmmc,
       CASE WHEN p.fzdm1 <> 0 THEN name_of('fzkmGL', p.fzdm1) ELSE '' END AS fzkmmc1,
       round(p.jfsl, 4) AS jfSL, round(p.jfdj, 4) AS jfDJ, round(p.jfje, 2) AS jfJE,
       round(p.dfsl, 4) AS dfSL, round(p.dfdj, 4) AS dfDJ, round(p.dfje, 2) AS dfJE
FROM pzGL AS p
WHERE p.year = CAST(?3 AS INTEGER)
  AND +p.kjdm >= ?1
  -- A code at or below ?2 has its first characters there too: the cheap test decides most lines.
  AND (+p.kjdm <= ?2 OR substr(p.kjdm, 1, length(?2)) <= ?2 COLLATE NOCASE)
