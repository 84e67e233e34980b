-- Template database: preset charts of accounts, automatic vouchers and report workbooks.
PRAGMA user_version = 82;
