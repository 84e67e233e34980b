-- Preset 3: 民间非营利组织会计制度 (2004). Appended to cwFrm.sql when cwFrm.mdb is built.
-- The level-1 accounts are those of the system's chart with its codes and names. Its income
-- accounts (4xxx) have category 3 and its expense accounts (5xxx) category 5; both are carried
-- to net assets, restricted income to 限定性净资产 and everything else to 非限定性净资产.
-- As in preset 1, sub-accounts take category, direction and money flag from their level-1
-- account, and py/wb are computed when an account set is created.

INSERT INTO zdGL0 (zdbh, mc, xh, kjgs, bbXls, memo) VALUES (3, '民间非营利组织会计制度', '03', '4333',
  '报表定义_民间非营利组织会计制度.xlsx',
  '●适用于执行《民间非营利组织会计制度》(财会〔2004〕7号)的社会团体、基金会、民办非企业单位[\]'
  || '  和寺院、宫观、清真寺、教堂等。[\]'
  || '●一级科目为制度所列科目，代码与名称按制度；收入类科目按限定性与非限定性设置明细。[\]'
  || '●已设置辅助核算：现金、银行存款按户头记日记账；应收、应付、预收、预付及其他往来按单位；[\]'
  || '  存货按实物记数量；固定资产与累计折旧按固定资产卡片。[\]'
  || '●期末自动凭证：计提折旧、结转非限定性收入与各项费用到非限定性净资产、[\]'
  || '  结转限定性收入到限定性净资产。[\]'
  || '●编码规则 4333：一级科目 4 位，以下各级 3 位。');

INSERT INTO kjkmGL0 (zdbh, dm, mc, lb, fx, sx, hb) VALUES
  -- 资产类
  (3, '1001', '现金', 0, 0, 2, 1),
  (3, '1002', '银行存款', 0, 0, 2, 1),
  (3, '1009', '其他货币资金', 0, 0, 0, 1),
  (3, '1101', '短期投资', 0, 0, 0, 0),
  (3, '1102', '短期投资跌价准备', 0, 1, 0, 0),
  (3, '1111', '应收票据', 0, 0, 7, 0),
  (3, '1121', '应收账款', 0, 0, 7, 0),
  (3, '1122', '其他应收款', 0, 0, 7, 0),
  (3, '1131', '坏账准备', 0, 1, 0, 0),
  (3, '1141', '预付账款', 0, 0, 7, 0),
  (3, '1201', '存货', 0, 0, 4, 0),
  (3, '1202', '存货跌价准备', 0, 1, 0, 0),
  (3, '1301', '待摊费用', 0, 0, 0, 0),
  (3, '1401', '长期股权投资', 0, 0, 0, 0),
  (3, '1402', '长期债权投资', 0, 0, 0, 0),
  (3, '1421', '长期投资减值准备', 0, 1, 0, 0),
  (3, '1501', '固定资产', 0, 0, 14, 0),
  (3, '1502', '累计折旧', 0, 1, 13, 0),
  (3, '1505', '在建工程', 0, 0, 0, 0),
  (3, '1506', '文物文化资产', 0, 0, 0, 0),
  (3, '1509', '固定资产清理', 0, 0, 0, 0),
  (3, '1601', '无形资产', 0, 0, 0, 0),
  (3, '1701', '受托代理资产', 0, 0, 0, 0),
  -- 负债类
  (3, '2101', '短期借款', 1, 1, 0, 0),
  (3, '2201', '应付票据', 1, 1, 7, 0),
  (3, '2202', '应付账款', 1, 1, 7, 0),
  (3, '2203', '预收账款', 1, 1, 7, 0),
  (3, '2204', '应付工资', 1, 1, 0, 0),
  (3, '2206', '应交税金', 1, 1, 0, 0),
  (3, '2209', '其他应付款', 1, 1, 7, 0),
  (3, '2301', '预提费用', 1, 1, 0, 0),
  (3, '2401', '预计负债', 1, 1, 0, 0),
  (3, '2501', '长期借款', 1, 1, 0, 0),
  (3, '2502', '长期应付款', 1, 1, 0, 0),
  (3, '2601', '受托代理负债', 1, 1, 0, 0),
  -- 净资产类
  (3, '3101', '非限定性净资产', 2, 1, 0, 0),
  (3, '3102', '限定性净资产', 2, 1, 0, 0),
  -- 收入费用类: income credit, expenses debit
  (3, '4101', '捐赠收入', 3, 1, 0, 0),
  (3, '4201', '会费收入', 3, 1, 0, 0),
  (3, '4301', '提供服务收入', 3, 1, 0, 0),
  (3, '4401', '政府补助收入', 3, 1, 0, 0),
  (3, '4501', '商品销售收入', 3, 1, 0, 0),
  (3, '4601', '投资收益', 3, 1, 0, 0),
  (3, '4901', '其他收入', 3, 1, 0, 0),
  (3, '5101', '业务活动成本', 5, 0, 0, 0),
  (3, '5201', '管理费用', 5, 0, 0, 0),
  (3, '5301', '筹资费用', 5, 0, 0, 0),
  (3, '5401', '其他费用', 5, 0, 0, 0);

INSERT INTO kjkmGL0 (zdbh, dm, mc, sx) VALUES
  (3, '2206001', '应交增值税', 0),
  (3, '2206002', '应交城市维护建设税', 0),
  (3, '2206003', '应交教育费附加', 0),
  (3, '2206004', '应交所得税', 0),
  (3, '2206005', '应交个人所得税', 0),
  (3, '2206006', '其他', 0),
  (3, '4101001', '非限定性收入', 0),
  (3, '4101002', '限定性收入', 0),
  (3, '4401001', '非限定性收入', 0),
  (3, '4401002', '限定性收入', 0),
  (3, '5201001', '工资福利', 0),
  (3, '5201002', '办公费', 0),
  (3, '5201003', '差旅费', 0),
  (3, '5201004', '水电费', 0),
  (3, '5201005', '折旧费', 0),
  (3, '5201006', '修理费', 0),
  (3, '5201007', '会议费', 0),
  (3, '5201008', '其他', 0),
  (3, '5301001', '借款费用', 0),
  (3, '5301002', '手续费', 0),
  (3, '5301003', '汇兑损失', 0);

-- Levels from the code structure, the level-1 account's category, direction and money flag
-- on every sub-account, last-level flags.
WITH RECURSIVE lv(n, total, rest) AS (
  SELECT 0, 0, kjgs FROM zdGL0 WHERE zdbh = 3
  UNION ALL SELECT n + 1, total + CAST(substr(rest, 1, 1) AS INTEGER), substr(rest, 2) FROM lv WHERE rest <> '')
UPDATE kjkmGL0 SET jc = coalesce((SELECT n FROM lv WHERE n > 0 AND total = length(kjkmGL0.dm)), 1) WHERE zdbh = 3;
UPDATE kjkmGL0 SET lb = t.lb, fx = t.fx, hb = t.hb FROM kjkmGL0 AS t
  WHERE kjkmGL0.zdbh = 3 AND t.zdbh = 3 AND t.jc = 1 AND kjkmGL0.jc > 1 AND substr(kjkmGL0.dm, 1, length(t.dm)) = t.dm;
UPDATE kjkmGL0 SET mj = NOT EXISTS (SELECT 1 FROM kjkmGL0 AS c WHERE c.zdbh = kjkmGL0.zdbh
  AND length(c.dm) > length(kjkmGL0.dm) AND substr(c.dm, 1, length(kjkmGL0.dm)) = kjkmGL0.dm) WHERE zdbh = 3;

-- A cash box for 现金, whose postings name a 户头.
INSERT INTO fzkmGL0 (zdbh, bh, mc, sx) VALUES (3, 1, '现金库', 0);

-- Period-end definitions, generated in the order of xh: depreciation first, so that its
-- expense is carried with the others; then income and expenses to net assets every month.
INSERT INTO pzAutoMcGL2_0 (zdbh, xh, bh, LB, zy0, fjs, iWhere, iWhen, toKjdm, toKjfx, toFzdm1, toUseYe, bz) VALUES
  (3, 1, 1, '3', '计提折旧', 0, 0, 0, NULL, 0, 0, 0, '0'),
  (3, 2, 2, '2', '结转非限定性收入', 0, 0, 0, '3101', 1, 0, 0, NULL),
  (3, 3, 3, '2', '结转限定性收入', 0, 0, 0, '3102', 1, 0, 0, NULL),
  (3, 4, 4, '2', '结转本月费用', 0, 0, 0, '3101', 0, 0, 0, NULL);

INSERT INTO pzAutoDyGL2_0 (zdbh, bh, fromKjdm, fromKjfx, fromFzdm1)
  SELECT 3, 2, dm, 0, 0 FROM kjkmGL0 WHERE zdbh = 3 AND mj AND lb = 3 AND mc <> '限定性收入' ORDER BY dm;
INSERT INTO pzAutoDyGL2_0 (zdbh, bh, fromKjdm, fromKjfx, fromFzdm1)
  SELECT 3, 3, dm, 0, 0 FROM kjkmGL0 WHERE zdbh = 3 AND mj AND lb = 3 AND mc = '限定性收入' ORDER BY dm;
INSERT INTO pzAutoDyGL2_0 (zdbh, bh, fromKjdm, fromKjfx, fromFzdm1)
  SELECT 3, 4, dm, 0, 0 FROM kjkmGL0 WHERE zdbh = 3 AND mj AND lb = 5 ORDER BY dm;
