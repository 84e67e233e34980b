-- Blank account-set database: every account set starts as a copy of it. The stored queries
-- are loaded into its catalogue by the build.
PRAGMA user_version = 82;

-- Chart of accounts.
CREATE TABLE kjkmGL (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  dm TEXT COLLATE NOCASE NOT NULL UNIQUE,
  mc TEXT COLLATE NOCASE,
  py TEXT COLLATE NOCASE,
  wb TEXT COLLATE NOCASE,
  jc INTEGER DEFAULT 0,
  mj INTEGER NOT NULL DEFAULT 0,
  lb INTEGER DEFAULT 0,
  fx INTEGER DEFAULT 0,
  sx INTEGER DEFAULT 0,
  hb INTEGER NOT NULL DEFAULT 0,
  dj INTEGER DEFAULT 0,
  bz TEXT COLLATE NOCASE
);

-- Auxiliary accounts: persons and bank accounts, goods, projects, departments, units, fixed assets.
CREATE TABLE fzkmGL (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  bh INTEGER DEFAULT 0,
  mc TEXT COLLATE NOCASE,
  py TEXT COLLATE NOCASE,
  wb TEXT COLLATE NOCASE,
  sx INTEGER DEFAULT 0,
  dwmc TEXT COLLATE NOCASE,
  wbMC TEXT COLLATE NOCASE,
  flMC TEXT COLLATE NOCASE,
  address TEXT COLLATE NOCASE,
  bankDetail TEXT COLLATE NOCASE,
  bankNO TEXT COLLATE NOCASE,
  ren TEXT COLLATE NOCASE,
  tel TEXT COLLATE NOCASE,
  fax TEXT COLLATE NOCASE,
  eMail TEXT COLLATE NOCASE,
  bz TEXT COLLATE NOCASE,
  f_y1 INTEGER DEFAULT 0,
  f_m1 INTEGER DEFAULT 0,
  f_y2 INTEGER DEFAULT 0,
  f_m2 INTEGER DEFAULT 0,
  f_per_per REAL DEFAULT 0,
  f_kjdm TEXT COLLATE NOCASE,
  f_fzdm1 INTEGER DEFAULT 0,
  f_fzdm0 INTEGER DEFAULT 0,
  f_no TEXT COLLATE NOCASE,
  f_lb TEXT COLLATE NOCASE,
  f_depart TEXT COLLATE NOCASE,
  f_deprmode TEXT COLLATE NOCASE,
  f_addmode TEXT COLLATE NOCASE,
  f_status TEXT COLLATE NOCASE,
  f_tmp TEXT COLLATE NOCASE,
  f_firm TEXT COLLATE NOCASE,
  f_buy_y INTEGER DEFAULT 0,
  f_buy_m INTEGER DEFAULT 0,
  f_use_y INTEGER DEFAULT 0,
  f_resi_v REAL DEFAULT 0
);
CREATE INDEX fzkmGL_bh ON fzkmGL (bh);

-- Voucher lines: a voucher is the lines with one year, month and pzh.
CREATE TABLE pzGL (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  year INTEGER,
  month INTEGER,
  day INTEGER,
  pzh INTEGER,
  XhInPzh INTEGER DEFAULT 0,
  fjs INTEGER DEFAULT 0,
  zy TEXT COLLATE NOCASE,
  kjdm TEXT COLLATE NOCASE,
  kjsx INTEGER DEFAULT 0,
  fzdm1 INTEGER DEFAULT 0,
  fzsx INTEGER DEFAULT 0,
  fzdm2 INTEGER DEFAULT 0,
  jfje REAL DEFAULT 0,
  dfje REAL DEFAULT 0,
  jfsl REAL DEFAULT 0,
  jfdj REAL DEFAULT 0,
  dfsl REAL DEFAULT 0,
  dfdj REAL DEFAULT 0,
  qtxx1 TEXT COLLATE NOCASE,
  qtxx2 TEXT COLLATE NOCASE,
  bz TEXT COLLATE NOCASE,
  zdRen TEXT COLLATE NOCASE,
  shRen TEXT COLLATE NOCASE,
  jzRen TEXT COLLATE NOCASE,
  zgRen TEXT COLLATE NOCASE,
  IsAuto INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX pzGL_kjdm ON pzGL (kjdm, year, month);
-- The lines of one auxiliary account, of a year and a code range: the auxiliary ledgers and journals.
CREATE INDEX pzGL_fzdm1 ON pzGL (fzdm1, year, kjdm);
-- Voucher lines in entry order within each voucher: the voucher list, printing and export read a
-- month's lines ordered by year, month, pzh, XhInPzh without sorting them.
CREATE INDEX pzGL_ympx ON pzGL (year, month, pzh, XhInPzh);
-- Ledger lines of an account and year in ledger order, read from the index alone.
CREATE INDEX pzGL_ledger ON pzGL (year, kjdm, month, pzh, XhInPzh, jfje, dfje, day, fjs, zy);
-- Month and year totals of the lines (pzSum, pzYear), kept by triggers that tools/gen_totals.py
-- writes at build time; the build appends them to this file.

-- Opening balances: one row per account and auxiliary account per year.
CREATE TABLE yeGL (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  year INTEGER,
  month INTEGER,
  kjdm TEXT COLLATE NOCASE,
  kjsx INTEGER DEFAULT 0,
  fzdm1 INTEGER DEFAULT 0,
  fzsx INTEGER DEFAULT 0,
  ncJE REAL DEFAULT 0,
  ncSL REAL DEFAULT 0,
  JE REAL DEFAULT 0,
  SL REAL DEFAULT 0,
  jfjeLJ REAL DEFAULT 0,
  dfjeLJ REAL DEFAULT 0,
  jfslLJ REAL DEFAULT 0,
  dfslLJ REAL DEFAULT 0
);
CREATE INDEX yeGL_kjdm ON yeGL (kjdm, year);
-- The opening row of an account and auxiliary account of a year, found directly.
CREATE INDEX yeGL_ykf ON yeGL (year, kjdm, fzdm1);

-- Voucher templates.
CREATE TABLE pzModelMcGL (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  bh INTEGER DEFAULT 0,
  mc TEXT COLLATE NOCASE
);
CREATE TABLE pzModelDyGL (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  bh INTEGER DEFAULT 0,
  zy TEXT COLLATE NOCASE,
  kjdm TEXT COLLATE NOCASE,
  fzdm1 INTEGER DEFAULT 0,
  qtxx1 TEXT COLLATE NOCASE,
  jfsl REAL DEFAULT 0,
  jfdj REAL DEFAULT 0,
  jfje REAL DEFAULT 0,
  dfsl REAL DEFAULT 0,
  dfdj REAL DEFAULT 0,
  dfje REAL DEFAULT 0
);

-- Automatic period-end voucher definitions: heads and lines.
CREATE TABLE pzAutoMcGL2 (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  xh INTEGER DEFAULT 0,
  bh INTEGER DEFAULT 0,
  LB TEXT COLLATE NOCASE,
  zy0 TEXT COLLATE NOCASE,
  fjs INTEGER DEFAULT 0,
  iWhere INTEGER DEFAULT 0,
  iWhen INTEGER DEFAULT 0,
  beginY INTEGER DEFAULT 0,
  beginM INTEGER DEFAULT 0,
  endY INTEGER DEFAULT 0,
  endM INTEGER DEFAULT 0,
  km_sp TEXT COLLATE NOCASE,
  km_sr TEXT COLLATE NOCASE,
  km_cb TEXT COLLATE NOCASE,
  km_cb_Fzdm1 INTEGER DEFAULT 0,
  km_dj INTEGER DEFAULT 0,
  toKjdm TEXT COLLATE NOCASE,
  toKjfx INTEGER DEFAULT 0,
  toFzdm1 INTEGER DEFAULT 0,
  toUseYe INTEGER DEFAULT 0,
  bz TEXT COLLATE NOCASE
);
CREATE TABLE pzAutoDyGL2 (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  bh INTEGER DEFAULT 0,
  zdy_XhInBH INTEGER DEFAULT 0,
  zdy_zy1 TEXT COLLATE NOCASE,
  zdy_Kjdm TEXT COLLATE NOCASE,
  zdy_Fzdm1 INTEGER DEFAULT 0,
  zdy_jfje TEXT COLLATE NOCASE,
  zdy_dfje TEXT COLLATE NOCASE,
  zdy_jfsl TEXT COLLATE NOCASE,
  zdy_dfsl TEXT COLLATE NOCASE,
  fromKjdm TEXT COLLATE NOCASE,
  fromKjfx INTEGER DEFAULT 0,
  fromFzdm1 INTEGER DEFAULT 0,
  bz TEXT COLLATE NOCASE
);
