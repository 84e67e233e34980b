-- Blank account-set database: every account set starts as a copy of it.
PRAGMA user_version = 82;
