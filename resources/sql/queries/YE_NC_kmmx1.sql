-- Opening-balance list per last-level account: the opening figures of a year summed from yeGL.
-- Parameters: ?1 lowest account code, ?2 highest account code (text), ?3 year.
-- Rows: one per account code of the yeGL rows of year ?3 within ?1..?2 (its auxiliary-account
-- rows summed), ordered by dm. Accounts without opening rows give no row.
-- Columns: year, dm, mc (account name, empty when the code names no account), kjfx (0 debit,
-- 1 credit), ncJE1 (balance at the beginning of the year), jfjeLJ1, dfjeLJ1 (debit and credit
-- from January to the month before the opening month), JE1 (balance at the beginning of the
-- opening month); amounts signed in the account's direction, each row rounded to cents, then
-- added.
SELECT CAST(?3 AS INTEGER) AS year, ye.kjdm AS dm, coalesce(km.mc, '') AS mc,
       coalesce(km.fx, 0) AS kjfx,
       total(cents(ye.ncJE)) / 100 AS ncJE1, total(cents(ye.jfjeLJ)) / 100 AS jfjeLJ1,
       total(cents(ye.dfjeLJ)) / 100 AS dfjeLJ1, total(cents(ye.JE)) / 100 AS JE1
FROM yeGL AS ye
LEFT JOIN kjkmGL AS km ON km.dm = ye.kjdm
WHERE ye.year = CAST(?3 AS INTEGER) AND ye.kjdm >= ?1 AND ye.kjdm <= ?2
GROUP BY ye.kjdm
ORDER BY ye.kjdm
