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
-- Computed in one ordered pass from the opening rows and the year totals of pzYear (January to
-- December) by the table function year_end_balances (data/YearEndBalances).
SELECT kjdm, fzdm1, kjsx, fzsx, ncJE, ncSL, JE, SL
FROM year_end_balances(CAST(?1 AS INTEGER))
ORDER BY kjdm, fzdm1
