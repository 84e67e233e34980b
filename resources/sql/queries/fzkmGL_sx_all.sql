-- Every auxiliary account with the name of its kind, for the pickers of the query windows.
-- No parameters. One row per auxiliary account, ordered by kind, pinyin code, name, id.
-- Columns: id, bh (kind), mc, py, wb, sx (1 foreign currency), flMC (the one account it is
-- reserved for, empty for none), bh1 (the kind's name: 1 and 2 "户头", 3 and 4 "实物",
-- 13 and 14 "固定资产", 0 "(无)", an unknown kind "(非法)").
SELECT f.id, f.bh, f.mc, f.py, f.wb, f.sx, f.flMC,
       CASE coalesce(f.bh, 0)
         WHEN 0 THEN '(无)'
         WHEN 1 THEN '户头'
         WHEN 2 THEN '户头'
         WHEN 3 THEN '实物'
         WHEN 4 THEN '实物'
         WHEN 5 THEN '项目'
         WHEN 6 THEN '部门'
         WHEN 7 THEN '单位'
         WHEN 13 THEN '固定资产'
         WHEN 14 THEN '固定资产'
         ELSE '(非法)'
       END AS bh1
FROM fzkmGL AS f
ORDER BY f.bh, f.py, f.mc COLLATE gbk, f.id
