-- Opening-balance list per level-1 account: the opening figures of a year summed from yeGL.
-- Parameters: ?1 lowest account code, ?2 highest account code (text), ?3 year.
-- Rows: one per level-1 account code within ?1..?2 that has yeGL rows of year ?3 on itself or
-- its sub-accounts (rolled up by code prefix), ordered by dm.
-- Columns: year, dm, mc (level-1 account name, empty when there is no such account), kjfx (the
-- level-1 account's direction: 0 debit, 1 credit; 0 when there is no such account), ncJE1,
-- jfjeLJ1, dfjeLJ1, JE1 (as in YE_NC_kmmx1, each row rounded to cents, then added). ncJE1 and
-- JE1 are signed in the level-1 account's direction: a sub-account of the other direction counts
-- negated. The accumulated debit and credit are added as they are.
SELECT CAST(?3 AS INTEGER) AS year, zz.dm AS dm, coalesce(k1.mc, '') AS mc,
       coalesce(k1.fx, 0) AS kjfx,
       total(CASE WHEN coalesce(ks.fx, k1.fx, 0) = coalesce(k1.fx, 0) THEN zz.ncJE ELSE -zz.ncJE END) / 100
         AS ncJE1,
       total(zz.jfjeLJ) / 100 AS jfjeLJ1, total(zz.dfjeLJ) / 100 AS dfjeLJ1,
       total(CASE WHEN coalesce(ks.fx, k1.fx, 0) = coalesce(k1.fx, 0) THEN zz.JE ELSE -zz.JE END) / 100
         AS JE1
FROM (SELECT ye.kjdm AS kjdm,
             substr(ye.kjdm, 1, (SELECT coalesce((SELECT min(length(dm)) FROM kjkmGL WHERE jc = 1),
                                                 (SELECT min(length(dm)) FROM kjkmGL))))
               AS dm,
             -- the figures in cents
             cents(ye.ncJE) AS ncJE, cents(ye.jfjeLJ) AS jfjeLJ, cents(ye.dfjeLJ) AS dfjeLJ, cents(ye.JE) AS JE
      FROM yeGL AS ye
      WHERE ye.year = CAST(?3 AS INTEGER)) AS zz
LEFT JOIN kjkmGL AS ks ON ks.dm = zz.kjdm
LEFT JOIN kjkmGL AS k1 ON k1.dm = zz.dm
WHERE zz.dm >= ?1 AND zz.dm <= ?2
GROUP BY zz.dm
ORDER BY zz.dm
