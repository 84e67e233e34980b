-- Marks the stored-query definitions of this version: start-up checks that cwWrk.mdb holds it.
-- One row: the deepest account-code level the books allow.
SELECT 8 AS levels
