-- Journal lines of a journal account (cash or bank) per auxiliary account ("户头"): the lines of
-- zbmf14, whose voucher lines carry the counterpart unit (fzdm2, its name fzkmmc2), the bill type
-- (qtxx1) and the bill number (qtxx2). Callers keep one 户头 with "where (fzdm1 = id)".
-- Parameters: ?1 lowest account code, ?2 highest account code, ?3 year.
-- Rows, line kinds (flag 0 "上年结转" / 1 "上月结转", 3 voucher line, 8 "月    计", 9 "累    计"),
-- columns and order as zbmf14; the rows come ordered by px.
SELECT * FROM zbmf14 ORDER BY px
