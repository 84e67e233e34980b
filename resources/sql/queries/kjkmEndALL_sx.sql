-- The last-level accounts with the name of their auxiliary attribute, for the account picker.
-- No parameters. One row per account, in code order: every kjkmGL column, then sx1, the
-- attribute's name ("" for none, as the account grids show it; "(非法)" for an unknown value).
SELECT k.*,
       CASE coalesce(k.sx, 0)
         WHEN 0 THEN ''
         WHEN 1 THEN '户头'
         WHEN 2 THEN '日记账'
         WHEN 3 THEN '实物'
         WHEN 4 THEN '实物加数量'
         WHEN 5 THEN '项目'
         WHEN 6 THEN '部门'
         WHEN 7 THEN '单位'
         WHEN 13 THEN '固定资产折旧'
         WHEN 14 THEN '固定资产原值'
         ELSE '(非法)'
       END AS sx1
FROM kjkmGL AS k
WHERE k.mj <> 0
ORDER BY k.dm
