-- The auxiliary accounts one account may pick in a voucher line.
-- Parameters: ?1 the kind (text; callers pass the canonical kind 1, 3, 13, 5, 6 or 7; the
-- second member of a pair, 2, 4 or 14, reads like the first), ?2 the account code.
-- One row per auxiliary account of that kind pair (1 with 2, 3 with 4, 13 with 14; an unknown
-- kind gives the kind 0 accounts, as the accounts' auxiliary lists do) that is reserved for no
-- account or for this one (flMC empty or equal to ?2), ordered by pinyin code, name, id.
-- Columns: id, bh (kind), mc, py, wb, sx (1 foreign currency), flMC, bh1 (the kind's name, as
-- in fzkmGL_sx_all).
WITH k(kind) AS (
  SELECT CASE
           WHEN CAST(?1 AS INTEGER) IN (1, 2) THEN 1
           WHEN CAST(?1 AS INTEGER) IN (3, 4) THEN 3
           WHEN CAST(?1 AS INTEGER) IN (13, 14) THEN 13
           WHEN CAST(?1 AS INTEGER) IN (5, 6, 7) THEN CAST(?1 AS INTEGER)
           ELSE 0
         END
)
SELECT f.id, f.bh, f.mc, f.py, f.wb, f.sx, f.flMC,
       CASE k.kind
         WHEN 0 THEN '(无)'
         WHEN 1 THEN '户头'
         WHEN 3 THEN '实物'
         WHEN 5 THEN '项目'
         WHEN 6 THEN '部门'
         WHEN 7 THEN '单位'
         ELSE '固定资产'
       END AS bh1
FROM k
JOIN fzkmGL AS f
  ON f.bh = k.kind OR (k.kind IN (1, 3, 13) AND f.bh = k.kind + 1)
WHERE coalesce(trim(f.flMC), '') = '' OR f.flMC = trim(?2)
ORDER BY f.py, f.mc COLLATE gbk, f.id
