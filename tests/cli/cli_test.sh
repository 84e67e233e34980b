#!/usr/bin/env bash
# korvel-cli on a fresh installation: check, account-sets, gen-book, query, verify-totals, and
# check finding orphan and missing account-set files.
# Usage: cli_test.sh KORVEL_CLI PRISTINE_DIR
set -euo pipefail
cli=$1
pristine=$2
root=$(mktemp -d /tmp/korvelcli_XXXXXX)
trap 'rm -rf "$root"' EXIT
cp "$pristine"/cwSys.mdb "$pristine"/cwFrm.mdb "$pristine"/cwWrk.mdb "$pristine"/报表定义_*.xlsx "$root"/
printf '[general]\nver=82\n' > "$root/cw.ini"

fail() { echo "FAILED: $*" >&2; exit 1; }

out=$("$cli" --root "$root" check)
grep -q '^result: ok$' <<<"$out" || fail "check: $out"
grep -q "^data_root: $root/\$" <<<"$out" || fail "check data root: $out"

# A forbidden character in the data root is refused with exit status 1.
bad="$root/bad(1)"
mkdir -p "$bad"
printf '[DATA]\nDataRootDir=%s\n' "$bad" >> "$root/cw.ini"
if "$cli" --root "$root" check >/dev/null 2>&1; then fail "check accepted a data root with ("; fi
printf '[general]\nver=82\n' > "$root/cw.ini"

[ "$("$cli" --root "$root" --json account-sets 2>/dev/null | tr -d "[:space:]")" = "[]" ] || fail "account-sets on an empty registry"

# What only reads writes nothing: a pending upgrade mark, a GBK comment and CRLF line ends stay.
printf '[general]\r\n; \xd5\xcb\xcc\xd7\r\nver=82\r\nupgrade=1\r\n' > "$root/cw.ini"
cp -p "$root/cw.ini" "$root/cw.ini.before"
before=$(stat -c %y "$root/cw.ini")
"$cli" --root "$root" check >/dev/null || fail "check with a pending upgrade mark"
"$cli" --root "$root" account-sets >/dev/null 2>&1 || true
cmp -s "$root/cw.ini" "$root/cw.ini.before" || fail "a read-only verb rewrote cw.ini"
[ "$(stat -c %y "$root/cw.ini")" = "$before" ] || fail "a read-only verb touched cw.ini"
printf '[general]\nver=82\n' > "$root/cw.ini"

# A damaged system database fails the check, named.
damaged=$(mktemp -d /tmp/korvelcli_XXXXXX)
cp "$root"/cw.ini "$root"/cwSys.mdb "$root"/cwFrm.mdb "$root"/cwWrk.mdb "$damaged"/
dd if=/dev/zero of="$damaged/cwSys.mdb" bs=4096 seek=2 count=1 conv=notrunc status=none
if out=$("$cli" --root "$damaged" check 2>&1); then rm -rf "$damaged"; fail "check passed a zeroed page of cwSys.mdb"; fi
rm -rf "$damaged"
grep -q '^system_databases: damaged: cwSys.mdb$' <<<"$out" || fail "check on a damaged cwSys.mdb: $out"
grep -q '已损坏' <<<"$out" || fail "check did not say cwSys.mdb is damaged: $out"

# Every verb refuses what it does not know, with its usage.
for args in "check extra" "account-sets --bogus" "presets --bogus" "codes 银行 --bogus" "query X --set 甲 --bogus" \
            "verify-totals --set 甲 --bogus" "gen-book --lines 5 --bogus --user 1" "create-account-set --bogus"; do
  # shellcheck disable=SC2086
  if err=$("$cli" --root "$root" $args 2>&1 </dev/null); then fail "accepted: $args"; fi
  grep -q 'usage: korvel-cli' <<<"$err" || fail "no usage for: $args: $err"
done

# Names with control characters or undecodable bytes are refused, and nothing is created.
for name in "$(printf '甲\t公司')" "$(printf '甲\033[31m')" "$(printf '甲\xff\xfe')"; do
  if err=$("$cli" --root "$root" create-account-set --name "$name" --unit 鹭江商贸公司 --start 2026-01 --user 1 2>&1 </dev/null); then
    fail "create-account-set accepted a name with control characters"
  fi
  grep -q '账套名称含有控制字符或无效字符' <<<"$err" || fail "create-account-set: $err"
  if err=$("$cli" --root "$root" gen-book --lines 10 --name "$name" --user 1 2>&1 </dev/null); then fail "gen-book accepted a bad name"; fi
  grep -q '账套名称含有控制字符或无效字符' <<<"$err" || fail "gen-book: $err"
done
bad_unit="鹭江$(printf '\x7f')商贸公司"
if err=$("$cli" --root "$root" create-account-set --name 新账套 --start 2026-01 --unit "$bad_unit" --user 1 2>&1 </dev/null); then
  fail "create-account-set accepted a unit with DEL"
fi
grep -q '单位名称含有控制字符或无效字符' <<<"$err" || fail "create-account-set unit: $err"
bad_person="张$(printf '\001')三"
if err=$("$cli" --root "$root" create-account-set --name 新账套 --start 2026-01 --unit 鹭江商贸公司 --persons "$bad_person" --user 1 2>&1 </dev/null); then
  fail "create-account-set accepted a person with a control character"
fi
grep -q '单位主管含有控制字符或无效字符' <<<"$err" || fail "create-account-set persons: $err"
[ "$("$cli" --root "$root" --json account-sets 2>/dev/null | tr -d "[:space:]")" = "[]" ] || fail "a refused name was created"

# Changing data needs an operator.
if "$cli" --root "$root" gen-book --lines 200 --name 试账 >/dev/null 2>&1; then fail "gen-book without --user"; fi
if "$cli" --root "$root" gen-book --lines 200 --name 试账 --user 9 >/dev/null 2>&1; then fail "gen-book by an unknown operator"; fi
"$cli" --root "$root" gen-book --lines 200 --name 试账 --user 1 </dev/null >/dev/null || fail "gen-book"
"$cli" --root "$root" account-sets | grep -q '试账' || fail "account-sets after gen-book"
rows=$("$cli" --root "$root" --json query Pzh_YMPzhSum --set 试账)
grep -q '"pzhMax"' <<<"$rows" || fail "query: $rows"
if "$cli" --root "$root" query NoSuchQuery --set 试账 >/dev/null 2>&1; then fail "unknown query accepted"; fi
if "$cli" --root "$root" query Pzh_YMPzhSum --set 无此账套 >/dev/null 2>&1; then fail "unknown set accepted"; fi

# An account-set database that is no database is said damaged, not a missing query.
book2=$(mktemp /tmp/korvelcli_XXXXXX)
gen_db="$root/$(/usr/bin/python3 -c 'import sqlite3,sys; print(sqlite3.connect(sys.argv[1]).execute("select dbname from ztGL where mc = ?", ("试账",)).fetchone()[0])' "$root/cwSys.mdb")"
cp "$gen_db" "$book2"
echo "just some text" > "$gen_db"
if out=$("$cli" --root "$root" query JDY_YM_kmmx2 0 z 2024 6 --set 试账 2>&1); then fail "query on a text file"; fi
cp "$book2" "$gen_db"; rm -f "$book2"
grep -q '已损坏(damaged)' <<<"$out" || fail "query on a text file: $out"

# verify-totals: clean after gen-book; a damaged year total is found, kept without an operator
# and rebuilt with one.
[ "$("$cli" --root "$root" --json verify-totals --set 试账 | tr -d "[:space:]")" = "[]" ] || fail "verify-totals on fresh books"
book="$root/$(/usr/bin/python3 -c 'import sqlite3,sys; print(sqlite3.connect(sys.argv[1]).execute("select dbname from ztGL where mc = ?", ("试账",)).fetchone()[0])' "$root/cwSys.mdb")"
/usr/bin/python3 -c 'import sqlite3,sys
db = sqlite3.connect(sys.argv[1])
db.execute("update pzYear set jf12 = jf12 + 7 where (year, kjdm, fzdm1) = (select year, kjdm, fzdm1 from pzYear order by 1, 2, 3 limit 1)")
db.commit()' "$book"
if out=$("$cli" --root "$root" --json verify-totals --set 试账 2>/dev/null); then fail "verify-totals missed the damage"; fi
/usr/bin/python3 -c 'import json,sys
d = json.loads(sys.argv[1])
assert len(d) == 1 and d[0]["table"] == "pzYear" and d[0]["month"] is None, d
assert d[0]["stored"]["jf12"] - d[0]["computed"]["jf12"] == 7, d' "$out" || fail "verify-totals output: $out"
if "$cli" --root "$root" verify-totals --repair --set 试账 >/dev/null 2>&1; then fail "repair without --user"; fi
if "$cli" --root "$root" verify-totals --db "$book" >/dev/null 2>&1; then fail "the damage went away without a repair"; fi
"$cli" --root "$root" verify-totals --repair --user 1 --db "$book" </dev/null >/dev/null 2>&1 || fail "verify-totals --repair"
"$cli" --root "$root" verify-totals --set 试账 >/dev/null || fail "verify-totals after the repair"
# chart: list and filter; adding the first child under a used account asks first, moves every
# line and opening row with --yes, and deleting the child moves them back.
"$cli" --root "$root" --json chart list --set 试账 | /usr/bin/python3 -c 'import json,sys
d = json.load(sys.stdin)
assert d and set(d[0]) == {"dm","mc","jc","mj","lb","fx","sx","hb","bz","py","wb"}, d[:1]
assert [r["dm"] for r in d] == sorted(r["dm"] for r in d), "not ordered by code"' || fail "chart list"
"$cli" --root "$root" chart list --set 试账 --filter yhck | grep -q '银行存款' || fail "chart list --filter yhck"
read -r busy lb fx sx hb used < <(/usr/bin/python3 -c 'import sqlite3,sys
db = sqlite3.connect(sys.argv[1])
k, n = db.execute("select kjdm, count(*) from pzGL where length(kjdm) = 4 group by kjdm order by 2 desc, 1 limit 1").fetchone()
print(k, *db.execute("select lb, fx, sx, hb from kjkmGL where dm = ?", (k,)).fetchone(), n)' "$book")
add_args=(chart add --set 试账 --code "${busy}01" --name 新下级 --category "$lb" --direction "$fx" --monetary "$hb" --property "$sx" --user 1)
if err=$("$cli" --root "$root" "${add_args[@]}" 2>&1 </dev/null); then fail "chart add under a used account without --yes"; fi
grep -q "要在已使用的科目下增加下级科目：${busy}01 新下级" <<<"$err" || fail "chart add did not ask: $err"
out=$("$cli" --root "$root" --json "${add_args[@]}" --yes </dev/null 2>/dev/null) || fail "chart add --yes"
/usr/bin/python3 -c 'import json,sys
d = json.loads(sys.argv[1])
assert d["moved_pzGL"] == int(sys.argv[2]) and d["leaf_flags_changed"] == [sys.argv[3] + " mj=0"], d' "$out" "$used" "$busy" || fail "chart add: $out"
"$cli" --root "$root" verify-totals --set 试账 >/dev/null || fail "totals after chart add"
"$cli" --root "$root" chart modify --set 试账 --code "${busy}01" --name 改名 --user 1 </dev/null >/dev/null 2>&1 || fail "chart modify"
"$cli" --root "$root" chart list --set 试账 --filter 改名 | grep -q "${busy}01" || fail "chart modify did not rename"
if "$cli" --root "$root" chart delete --set 试账 --code "${busy}01" --user 1 </dev/null >/dev/null 2>&1; then fail "chart delete without --yes"; fi
out=$("$cli" --root "$root" chart delete --set 试账 --code "${busy}01" --yes --user 1 </dev/null 2>/dev/null) || fail "chart delete --yes"
grep -q "^moved_pzGL: $used\$" <<<"$out" || fail "chart delete did not move the lines back: $out"
if "$cli" --root "$root" chart add --set 试账 --code 10011 --name x --category 0 --direction 0 --property 0 --user 1 </dev/null >/dev/null 2>&1; then
  fail "chart add accepted a code against the structure"
fi
for args in "chart bogus --set 试账" "chart list --set 试账 --bogus" "chart add --set 试账 --code 1 --bogus --user 1"; do
  # shellcheck disable=SC2086
  if err=$("$cli" --root "$root" $args 2>&1 </dev/null); then fail "accepted: $args"; fi
  grep -q 'usage: korvel-cli chart' <<<"$err" || fail "no usage for: $args: $err"
done
"$cli" --root "$root" verify-totals --set 试账 >/dev/null || fail "totals after the chart changes"
# check: a database no row names is reported and passes; a registered set without its
# database fails. An orphan does not block the next creation.
cp "$book" "$root/cw2.mdb"
out=$("$cli" --root "$root" check) || fail "check with an orphan: $out"
grep -q '^orphan_account_set_files: cw2.mdb$' <<<"$out" || fail "check orphan: $out"
grep -q '^missing_account_set_files: none$' <<<"$out" || fail "check missing: $out"
"$cli" --root "$root" gen-book --lines 200 --name 试账二 --user 1 </dev/null >/dev/null || fail "gen-book past an orphan"
cmp -s "$book" "$root/cw2.mdb" || fail "the orphan was touched"
[ -f "$root/cw3.mdb" ] || fail "gen-book past an orphan took another file: $(ls "$root")"
mv "$book" "$root/moved.bak"
if out=$("$cli" --root "$root" --json check 2>/dev/null); then fail "check passed a set without its file: $out"; fi
/usr/bin/python3 -c 'import json,sys
d = json.loads(sys.argv[1])
assert d["result"] == "failed" and d["missing_account_set_files"] == ["试账 (cw1.mdb)"], d
assert d["orphan_account_set_files"] == ["cw2.mdb"], d' "$out" || fail "check --json: $out"
mv "$root/moved.bak" "$book"
# aux: auxiliary accounts by kind; a question fails without --yes; a used account stays; the
# import from another set takes nothing the second time.
sql() { /usr/bin/python3 -c 'import sqlite3,sys; r = sqlite3.connect(sys.argv[1]).execute(sys.argv[2]).fetchone(); print(r[0] if r else "")' "$@"; }
book3="$root/cw3.mdb"
"$cli" --root "$root" aux add --set 试账 --kind 单位 --name 上海公司 --tel 021-1 --user 1 </dev/null >/dev/null 2>&1 || fail "aux add"
if err=$("$cli" --root "$root" aux add --set 试账 --kind 单位 --name 上海公司 --user 1 2>&1 </dev/null); then fail "aux add twice"; fi
grep -q '该辅助科目已经有了' <<<"$err" || fail "aux add twice: $err"
"$cli" --root "$root" aux add --set 试账 --kind 项目 --name 上海公司 --user 1 </dev/null >/dev/null 2>&1 || fail "aux add as 项目"
out=$("$cli" --root "$root" --json aux list --set 试账 --kind 单位 --filter SHGS)
/usr/bin/python3 -c 'import json,sys
d = json.loads(sys.argv[1])
assert [(r["mc"], r["bh"], r["tel"]) for r in d] == [("上海公司", 7, "021-1")], d' "$out" || fail "aux list: $out"
if err=$("$cli" --root "$root" aux list --set 试账 --bogus 2>&1); then fail "aux list --bogus"; fi
grep -q 'usage: korvel-cli aux' <<<"$err" || fail "aux list --bogus: $err"
used=$(sql "$book" "select fzdm1 from pzGL where fzdm1 > 0 limit 1")
if err=$("$cli" --root "$root" aux modify --set 试账 --id "$used" --name 改名单位 --user 1 2>&1 </dev/null); then fail "aux rename without --yes"; fi
grep -q '以前用过的这个旧名称也将全部变成改后的名称' <<<"$err" || fail "aux rename question: $err"
"$cli" --root "$root" aux modify --set 试账 --id "$used" --name 改名单位 --yes --user 1 </dev/null >/dev/null 2>&1 || fail "aux rename --yes"
[ "$(sql "$book" "select mc from fzkmGL where id = $used")" = 改名单位 ] || fail "aux rename not written"
if err=$("$cli" --root "$root" aux delete --set 试账 --id "$used" --yes --user 1 2>&1 </dev/null); then fail "aux delete of a used account"; fi
grep -q '非法：该辅助科目已经使用过，不能删除' <<<"$err" || fail "aux delete used: $err"
if "$cli" --root "$root" aux delete --set 试账 --kind 单位 --name 上海公司 --user 1 </dev/null >/dev/null 2>&1; then fail "aux delete without --yes"; fi
"$cli" --root "$root" aux delete --set 试账 --kind 单位 --name 上海公司 --yes --user 1 </dev/null >/dev/null 2>&1 || fail "aux delete"
[ -z "$(sql "$book" "select id from fzkmGL where mc = '上海公司' and bh = 7")" ] || fail "aux delete left the row"
code=$(sql "$book" "select dm from kjkmGL where sx = (select bh from fzkmGL where id = $used) limit 1")
"$cli" --root "$root" aux dedicate --set 试账 --account "$code" --ids "$used" --user 1 </dev/null >/dev/null 2>&1 || fail "aux dedicate"
[ "$(sql "$book" "select flMC from fzkmGL where id = $used")" = "$code" ] || fail "aux dedicate not written"
first=$("$cli" --root "$root" --json aux import --set 试账二 --from-set 试账 --user 1 </dev/null 2>/dev/null) || fail "aux import"
second=$("$cli" --root "$root" --json aux import --set 试账二 --from-set 试账 --user 1 </dev/null 2>/dev/null) || fail "aux import again"
/usr/bin/python3 -c 'import json,sys
a, b = json.loads(sys.argv[1]), json.loads(sys.argv[2])
assert a["imported"] >= 2 and b["imported"] == 0, (a, b)' "$first" "$second" || fail "aux import: $first / $second"
[ "$(sql "$book3" "select count(*) from fzkmGL where mc in ('改名单位')")" = 1 ] || fail "aux import missed the renamed account"
# opening: a start in April; rule 09 refuses, openings reach the balance list to the cent, the
# check reports unbalanced totals, a stale property fails without --user and is repaired with it.
"$cli" --root "$root" create-account-set --name 四月账 --unit 鹭江商贸公司 --start 2026-04 --preset 1 --user 1 </dev/null >/dev/null 2>&1 || fail "create 四月账"
out=$("$cli" --root "$root" --json opening set --set 四月账 --code 1131 --figures 1000.005 200.015 100.025 1100 --user 1 </dev/null 2>/dev/null) || fail "opening set: $out"
/usr/bin/python3 -c 'import json,sys
d = json.loads(sys.argv[1])
assert d["ok"] and d["action"] == "set" and d["rule"] == 0 and d["message"].startswith("保存成功！"), d' "$out" || fail "opening set: $out"
if out=$("$cli" --root "$root" --json opening set --set 四月账 --code 1131 --figures 1000 200 100 1000 --user 1 </dev/null 2>/dev/null); then fail "opening set took a broken relation"; fi
/usr/bin/python3 -c 'import json,sys
d = json.loads(sys.argv[1])
assert not d["ok"] and d["rule"] == 9 and d["message"].startswith("没有保存！\n\n原因请见界面上的说明。"), d' "$out" || fail "opening rule 09: $out"
"$cli" --root "$root" --json query JDY_YM_kmmx2 0 z 2026 4 --set 四月账 | /usr/bin/python3 -c 'import json,sys
d = json.load(sys.stdin)
assert [(r["科目代码"], r["年初余额"], r["借方累计"], r["贷方累计"], r["余额"]) for r in d] == [("1131", 1000, 200.02, 100.02, 1100)], d' || fail "openings in JDY_YM_kmmx2"
"$cli" --root "$root" --json opening list --set 四月账 --category general | /usr/bin/python3 -c 'import json,sys
d = json.load(sys.stdin)
assert [(r["dm"], r["ncJE1"], r["jfjeLJ1"], r["dfjeLJ1"], r["JE1"]) for r in d] == [("1131", 1000, 200.02, 100.02, 1100)], d' || fail "opening list"
if out=$("$cli" --root "$root" opening check --set 四月账 2>/dev/null); then fail "opening check passed one-sided openings"; fi
grep -q '^balanced: false$' <<<"$out" || fail "opening check: $out"
"$cli" --root "$root" aux add --set 四月账 --kind 实物 --name 钢材 --user 1 </dev/null >/dev/null 2>&1 || fail "aux add 钢材"
steel=$(sql "$root/cw4.mdb" "select id from fzkmGL where mc = '钢材'")
"$cli" --root "$root" opening set --set 四月账 --code 1403 --aux "$steel" --figures 50 0 0 50 5 0 0 5 --user 1 </dev/null >/dev/null 2>&1 || fail "opening set with quantity"
"$cli" --root "$root" opening set --set 四月账 --code 1407 --figures 1050 0 100 1150 --user 1 </dev/null >/dev/null 2>&1 || fail "opening set credit"
/usr/bin/python3 -c 'import sqlite3,sys
db = sqlite3.connect(sys.argv[1]); db.execute("update yeGL set kjsx = 3 where kjdm = ?", ("1403",)); db.commit()' "$root/cw4.mdb"
if out=$("$cli" --root "$root" opening check --set 四月账 2>/dev/null); then fail "opening check passed a stale property without --user"; fi
grep -q '非法(b)' <<<"$out" || fail "opening check stale: $out"
out=$("$cli" --root "$root" --json opening check --set 四月账 --user 1 </dev/null 2>/dev/null) || fail "opening check --user: $out"
/usr/bin/python3 -c 'import json,sys
d = json.loads(sys.argv[1])
assert d["passed"] and d["balanced"] and len(d["repaired"]) == 1 and d["debit_opening"] == 1050, d' "$out" || fail "opening check repair: $out"
[ "$(sql "$root/cw4.mdb" "select kjsx from yeGL where kjdm = '1403'")" = 4 ] || fail "kjsx not rewritten"
for args in "opening bogus" "opening list --set 四月账 --bogus" "opening list --set 四月账 --category x"; do
  if err=$("$cli" --root "$root" $args 2>&1 </dev/null); then fail "accepted: $args"; fi
  grep -q 'usage: korvel-cli opening' <<<"$err" || fail "no usage for: $args: $err"
done
# voucher: numbers taken in turn; refusals store nothing; amounts rounded when written; a changed
# voucher keeps its other lines' ids; the line balance equals the balance query; questions need --yes.
"$cli" --root "$root" create-account-set --name 凭证账 --unit 鹭江商贸公司 --start 2026-01 --preset 1 --user 1 </dev/null >/dev/null 2>&1 || fail "create 凭证账"
vdb="$root/$(sql "$root/cwSys.mdb" "select dbname from ztGL where mc = '凭证账'")"
"$cli" --root "$root" aux add --set 凭证账 --kind 实物 --name 铜材 --user 1 </dev/null >/dev/null 2>&1 || fail "aux add 铜材"
copper=$(sql "$vdb" "select id from fzkmGL where mc = '铜材'")
vsave() { printf '%s' "$1" > "$root/v.json"; shift; "$cli" --root "$root" --json voucher save "$root/v.json" --set 凭证账 --user 1 "$@" </dev/null 2>/dev/null; }
vlist() { "$cli" --root "$root" --json voucher list --set 凭证账 --year 2026 --month "$1" | /usr/bin/python3 -c 'import json,sys; print([(r["pzh"], r["debit"], r["credit"]) for r in json.load(sys.stdin)])'; }
jget() { /usr/bin/python3 -c 'import json,sys; print(eval(sys.argv[2], {"d": json.loads(sys.argv[1])}))' "$@"; }
out=$(vsave '{"year":2026,"month":1,"day":15,"fjs":2,"lines":[{"zy":"借款","kjdm":"1131","jfje":1000},{"kjdm":"2001","dfje":600},{"kjdm":"2001","dfje":400}]}') || fail "voucher save: $out"
[ "$(jget "$out" 'd["pzh"], len(d["lines"])')" = "(1, 3)" ] || fail "first voucher: $out"
read -r id_a id_b id_c < <(jget "$out" '" ".join(map(str, d["lines"]))')
out=$(vsave '{"year":2026,"month":1,"day":16,"lines":[{"kjdm":"1131","jfje":5},{"kjdm":"2001","dfje":5}]}') || fail "second voucher: $out"
[ "$(jget "$out" 'd["pzh"]')" = 2 ] || fail "second voucher number: $out"
before=$(vlist 1)
[ "$before" = "[(1, 1000, 1000), (2, 5, 5)]" ] || fail "voucher list: $before"
while IFS='|' read -r json want row; do
  if out=$(vsave "$json"); then fail "voucher save accepted: $json"; fi
  [ "$(jget "$out" 'd["row"]')" = "$row" ] || fail "refusal row: $out"
  grep -qF "$want" <<<"$out" || fail "refusal message: $out"
done <<'CASES'
{"year":2026,"month":1,"day":1,"lines":[{"kjdm":"1131","jfje":1000},{"kjdm":"2001","dfje":999}]}|借贷方不平衡 ！|None
{"year":2026,"month":2,"day":31,"lines":[{"kjdm":"1131","jfje":1},{"kjdm":"2001","dfje":1}]}|日 大于该月份的最大日期，非法！请修改！|None
{"year":2026,"month":1,"day":1,"lines":[{"kjdm":"1131","jfje":1},{"kjdm":"1411","dfje":1}]}|会计科目代码 1411 不是末级会计科目|2
CASES
[ "$(vlist 1)" = "$before" ] && [ "$(vlist 2)" = "[]" ] || fail "a refused voucher was stored"
out=$(vsave "{\"year\":2026,\"month\":1,\"day\":20,\"lines\":[{\"kjdm\":\"1403\",\"fzdm1\":$copper,\"jfje\":150.004,\"jfsl\":3,\"jfdj\":50},{\"kjdm\":\"2001\",\"dfje\":150}]}") || fail "rounding: $out"
"$cli" --root "$root" --json voucher show --set 凭证账 --year 2026 --month 1 --pzh 3 | /usr/bin/python3 -c 'import json,sys
d = json.load(sys.stdin)
assert [(l["kjdm"], l["fzmc"], l["jfje"], l["jfsl"]) for l in d["lines"]] == [("1403", "铜材", 150, 3), ("2001", "", 0, 0)], d
assert (d["debit"], d["credit"]) == (150, 150), d' || fail "voucher show after rounding"
for args in "1403 --aux $copper|kjdm == '1403' and fzdm1 == $copper" "2001|kjdm == '2001'"; do
  read -r code aux <<<"${args%%|*}"
  # shellcheck disable=SC2086
  "$cli" --root "$root" --json voucher balance --set 凭证账 --code "$code" $aux --year 2026 --month 1 >"$root/b.json" || fail "voucher balance $code"
  "$cli" --root "$root" --json query JDY_YM_Kmfz5 "$code" "$code" 2026 1 --set 凭证账 | /usr/bin/python3 -c 'import json,sys
rows = [r for r in json.load(sys.stdin) if eval(sys.argv[2], dict(r))]
b = json.load(open(sys.argv[1]))
keys = ["year_opening", "month_debit", "month_credit", "year_debit", "year_credit", "month_end"]
want = dict(zip(keys, [sum(r[k] for r in rows) for k in ["ncJE", "jfjeYJ", "dfjeYJ", "jfjeLJ", "dfjeLJ", "jeYE"]]))
if "fzdm1 ==" in sys.argv[2]:
    want.update(zip([k + "_quantity" for k in keys], [sum(r[k] for r in rows) for k in ["ncSL", "jfslYJ", "dfslYJ", "jfslLJ", "dfslLJ", "slYE"]]))
assert b == want and b["month_end"] != 0, (b, want)' "$root/b.json" "${args#*|}" || fail "voucher balance against JDY_YM_Kmfz5: $code"
done
out=$(vsave "{\"year\":2026,\"month\":1,\"pzh\":1,\"day\":18,\"fjs\":2,\"lines\":[{\"id\":$id_c,\"dfje\":1000},{\"id\":$id_a}]}" --modify) || fail "voucher modify: $out"
[ "$(jget "$out" 'd["lines"]')" = "[$id_c, $id_a]" ] || fail "modify ids: $out"
"$cli" --root "$root" --json voucher show --set 凭证账 --year 2026 --month 1 --pzh 1 | /usr/bin/python3 -c 'import json,sys
d = json.load(sys.stdin)
assert d["day"] == 18 and [(l["id"], l["kjdm"], l["zy"], l["dfje"]) for l in d["lines"]] == [(int(sys.argv[1]), "2001", "", 1000), (int(sys.argv[2]), "1131", "借款", 0)], d' "$id_c" "$id_a" || fail "voucher show after modify"
if out=$(vsave "{\"year\":2026,\"month\":1,\"pzh\":1,\"day\":18,\"lines\":[{\"id\":$id_b,\"dfje\":1000},{\"id\":$id_a}]}" --modify); then fail "modify took a deleted line's id"; fi
if out=$(vsave '{"year":2026,"month":2,"day":1,"lines":[{"kjdm":"1131","jfje":7},{"kjdm":"2001","dfje":7}]}'); then fail "saved after the bookkeeping period without --yes"; fi
grep -q '你所输入的日期不是记账年月' <<<"$out" && [ "$(vlist 2)" = "[]" ] || fail "question without --yes: $out"
out=$(vsave '{"year":2026,"month":2,"day":1,"lines":[{"kjdm":"1131","jfje":7},{"kjdm":"2001","dfje":7}]}' --yes) || fail "save with --yes: $out"
[ "$(jget "$out" 'd["pzh"], "你所输入的日期不是记账年月" in d["notices"][0]')" = "(1, True)" ] || fail "save with --yes: $out"
if "$cli" --root "$root" voucher delete --set 凭证账 --year 2026 --month 1 --pzh 2 --user 1 </dev/null >/dev/null 2>&1; then fail "voucher delete without --yes"; fi
"$cli" --root "$root" voucher delete --set 凭证账 --year 2026 --month 1 --pzh 2 --yes --user 1 </dev/null >/dev/null 2>&1 || fail "voucher delete --yes"
[ "$(vlist 1)" = "[(1, 1000, 1000), (3, 150, 150)]" ] || fail "list after delete: $(vlist 1)"
[ "$("$cli" --root "$root" voucher next --set 凭证账 --year 2026 --month 1)" = "pzh: 4" ] || fail "voucher next"
for args in "voucher bogus" "voucher list --set 凭证账 --year 2026 --month 1 --bogus" "voucher save a.json b.json --set 凭证账 --user 1"; do
  # shellcheck disable=SC2086
  if err=$("$cli" --root "$root" $args 2>&1 </dev/null); then fail "accepted: $args"; fi
  grep -q 'usage: korvel-cli voucher' <<<"$err" || fail "no usage for: $args: $err"
done
# functions: the 124 rows of the function list, plain and as JSON; an argument is refused.
out=$("$cli" --root "$root" functions) || fail "functions"
[ "$(wc -l <<<"$out")" = 125 ] || fail "functions: not a header and 124 rows"
[ "$(sed -n 2p <<<"$out" | cut -f1-3)" = "$(printf '001\tcw(会计科目代码, 1)\t本年、年初')" ] || fail "functions row 001: $out"
[ "$(jget "$("$cli" --root "$root" --json functions)" 'len(d), d[0]["number"], d[0]["formula"], d[0]["content"], d[0]["common"], d[123]["number"]')" \
  = "(124, '001', 'cw(会计科目代码, 1)', '余额', '常用', '124')" ] || fail "functions --json"
if err=$("$cli" --root "$root" functions --bogus 2>&1 </dev/null); then fail "functions accepted --bogus"; fi
grep -q 'usage: korvel-cli functions' <<<"$err" || fail "no usage for functions --bogus: $err"
# eval: report formulas on 凭证账 — a balance equals the balance window's figure, texts, an error.
out=$("$cli" --root "$root" --json eval --set 凭证账 --year 2026 --month 1 "?cw(1131,6)" "?单位()+年月(-1,1)" "?（1+2）×3" "?2*-3") || fail "eval: $out"
ye=$(jget "$("$cli" --root "$root" --json voucher balance --set 凭证账 --code 1131 --year 2026 --month 1)" 'd["month_end"]')
[ "$(jget "$out" '[r["value"] for r in d]')" = "['$ye', '鹭江商贸公司+2025年12月.', '9', '']" ] || fail "eval values: $out"
[ "$(jget "$out" 'd[3]["error"].startswith("非法字串")')" = "True" ] || fail "eval error: $out"
if err=$("$cli" --root "$root" eval --set 凭证账 --year 2026 "?1" 2>&1 </dev/null); then fail "eval without --month"; fi
# report: without a definition nothing is generated; a month's report is the definition filled,
# the definition itself unchanged; lint names a code that is not in the chart.
vid=$(sql "$root/cwSys.mdb" "select id from ztGL where mc = '凭证账'")
rm -f "$root/报表定义_帐套$vid.xlsx"
if err=$("$cli" --root "$root" report generate --set 凭证账 --year 2026 --month 1 2>&1); then fail "report without definition"; fi
grep -q '不存在！所以本月报表没有生成。' <<<"$err" || fail "report without definition: $err"
/usr/bin/python3 -c 'import openpyxl,sys; b=openpyxl.Workbook(); s=b.active; s.title="资产负债表"; s["A1"]="?cw(1131,6)"; s["A2"]="?cw(9999,6)"; b.save(sys.argv[1])' "$root/报表定义_帐套$vid.xlsx"
sum=$(md5sum < "$root/报表定义_帐套$vid.xlsx")
out=$("$cli" --root "$root" --json report generate --set 凭证账 --year 2026 --month 1) || fail "report generate: $out"
[ "$(jget "$out" 'd["output"].endswith("报表_帐套'"$vid"'_202601.xlsx"), d["sheets"]')" = "(True, [{'errorCells': 0, 'formulaCells': 2, 'name': '资产负债表'}])" ] || fail "report generate: $out"
[ "$(/usr/bin/python3 -c 'import openpyxl,sys; print(openpyxl.load_workbook(sys.argv[1]).active["A1"].value)' "$(jget "$out" 'd["output"]')")" = "$ye" ] || fail "report value"
[ "$(md5sum < "$root/报表定义_帐套$vid.xlsx")" = "$sum" ] || fail "definition changed by generation"
if out=$("$cli" --root "$root" report lint "$root/报表定义_帐套$vid.xlsx" --set 凭证账); then fail "lint passed a code not in the chart"; fi
grep -q $'A2\t?cw(9999,6)\t科目代码不在会计科目表中：9999' <<<"$out" || fail "lint: $out"
# The preset's definition imported again: the statements come out whole, and the list shows them.
out=$("$cli" --root "$root" report import --set 凭证账 --preset 1 --user 1 </dev/null 2>&1) || fail "report import: $out"
grep -q '导入成功！' <<<"$out" || fail "report import: $out"
if err=$("$cli" --root "$root" report import --set 凭证账 --from-set 凭证账 --user 1 </dev/null 2>&1); then fail "import from itself"; fi
grep -q '不能选择自身账套！' <<<"$err" || fail "import from itself: $err"
out=$("$cli" --root "$root" --json report generate --set 凭证账 --year 2026 --month 2) || fail "report generate preset: $out"
[ "$(jget "$out" '[(s["name"], s["errorCells"]) for s in d["sheets"]]')" = "[('资产负债表', 0), ('利润表', 0), ('现金流量表', 0)]" ] || fail "preset statements: $out"
/usr/bin/python3 - "$(jget "$out" 'd["output"]')" <<'PY' || fail "preset statements left formulas"
import openpyxl, sys
book = openpyxl.load_workbook(sys.argv[1])
assert book.active.title == "资产负债表"
left = [c.coordinate for s in book for r in s.iter_rows() for c in r if isinstance(c.value, str) and c.value.lstrip().startswith("?")]
assert not left, left
PY
[ "$("$cli" --root "$root" report list --set 凭证账)" = "$(printf '报表_帐套%s_202602.xlsx\n报表_帐套%s_202601.xlsx' "$vid" "$vid")" ] || fail "report list"
# period-end: a later month is skipped; January closes with its report and moves the period; a
# refused registry update fails the set, exit 1, and leaves its period where it was.
pe() { "$cli" --root "$root" --json period-end "$@" --user 1 </dev/null 2>/dev/null; }
out=$(pe --set 凭证账 --year 2026 --month 3) || fail "period-end of a later month: $out"
[ "$(jget "$out" 'd[0]["status"], d[0]["period"]')" = "('skipped', {'jzMonth': 1, 'jzYear': 2026})" ] || fail "period-end later month: $out"
out=$(pe --set 凭证账 --year 2026 --month 1) || fail "period-end: $out"
[ "$(jget "$out" 'd[0]["status"], d[0]["period"], d[0]["report"]["output"].endswith("报表_帐套'"$vid"'_202601.xlsx")')" = "('ok', {'jzMonth': 2, 'jzYear': 2026}, True)" ] || fail "period-end January: $out"
[ "$(sql "$root/cwSys.mdb" "select jzYear || '.' || jzMonth from ztGL where mc = '凭证账'")" = 2026.2 ] || fail "period not moved"
sql "$root/cwSys.mdb" "create trigger boom before update on ztGL begin select raise(abort, 'injected'); end" >/dev/null
if out=$(pe --set 凭证账 --year 2026 --month 1); then fail "period-end passed a refused update"; fi
sql "$root/cwSys.mdb" "drop trigger boom" >/dev/null
[ "$(jget "$out" 'd[0]["status"]')" = failed ] || fail "period-end failure: $out"
[ "$(sql "$root/cwSys.mdb" "select jzMonth from ztGL where mc = '凭证账'")" = 2 ] || fail "a failed period-end moved the period"
# Another process writing the books: the run waits the busy timeout, fails and changes nothing.
/usr/bin/python3 -c 'import sqlite3,sys,time; c=sqlite3.connect(sys.argv[1], isolation_level=None); c.execute("begin immediate"); print("held", flush=True); time.sleep(9)' "$vdb" > "$root/held" &
holder=$!
while [ ! -s "$root/held" ]; do sleep 0.1; done
if out=$(pe --set 凭证账 --year 2026 --month 1); then kill "$holder"; fail "period-end passed a held book"; fi
kill "$holder" 2>/dev/null || true
wait "$holder" 2>/dev/null || true
[ "$(jget "$out" 'd[0]["status"], d[0]["reason"]')" = "('failed', '账套数据正被他人使用')" ] || fail "period-end on a held book: $out"
[ "$(sql "$root/cwSys.mdb" "select jzMonth from ztGL where mc = '凭证账'")" = 2 ] || fail "a busy period-end moved the period"
for args in "period-end --year 2026 --month 1 --user 1" "period-end --all --set 凭证账 --year 2026 --month 1 --user 1" \
            "period-end --all --year 2026 --month 13 --user 1" "period-end --all --year 2026 --month 1 --bogus --user 1"; do
  # shellcheck disable=SC2086
  if err=$("$cli" --root "$root" $args 2>&1 </dev/null); then fail "accepted: $args"; fi
  grep -q 'usage: korvel-cli period-end' <<<"$err" || fail "no usage for: $args: $err"
done
# The calculator: rows summed and sent rounded; an unclosed bracket is refused.
out=$("$cli" calc 5 5+3 -2 "(600-10*2)*0.01") || fail "calc: $out"
[ "$out" = "$(printf 'rows: 5, 8, -2, 5.8\ntotal: 16.8')" ] || fail "calc: $out"
[ "$("$cli" calc --to qty 10/3 | tail -1)" = "total: 3.3333" ] || fail "calc --to qty"
if err=$("$cli" calc 5 "(1+2" 2>&1); then fail "calc sent an unclosed bracket"; fi
grep -q '输入区的输入有误，导致计算结果有误，无法送数，请检查！' <<<"$err" || fail "calc refusal: $err"
# auto-vouchers: a preset's definitions listed; a dry run shows the month's carry-forward and writes nothing.
"$cli" --root "$root" create-account-set --name 结转账 --unit 鹭江商贸公司 --start 2026-01 --preset 1 --user 1 </dev/null >/dev/null 2>&1 || fail "create 结转账"
printf '%s' '{"year":2026,"month":1,"day":15,"lines":[{"kjdm":"1131","jfje":10000},{"kjdm":"5001","dfje":10000}]}' > "$root/v.json"
"$cli" --root "$root" voucher save "$root/v.json" --set 结转账 --user 1 </dev/null >/dev/null 2>&1 || fail "voucher for 结转账"
out=$("$cli" --root "$root" --json auto-vouchers --set 结转账) || fail "auto-vouchers list: $out"
[ "$(jget "$out" '[(r["type"], r["when"], r["to"]) for r in d][:3]')" = "[('计提折旧类', '每月末', ''), ('通用结转类', '每月末', '3103 的贷方'), ('通用结转类', '每月末', '3103 的借方')]" ] || fail "auto-vouchers list: $out"
out=$("$cli" --root "$root" --json auto-vouchers --set 结转账 --year 2026 --month 1 --dry-run) || fail "auto-vouchers dry run: $out"
[ "$(jget "$out" '[(v["pzh"], v["zy"], v["lines"], v["debit"], v["credit"]) for v in d["vouchers"]]')" = "[(2, '结转本月收入', 2, 10000, 10000)]" ] || fail "auto-vouchers dry run: $out"
[ "$(sql "$root/$(sql "$root/cwSys.mdb" "select dbname from ztGL where mc = '结转账'")" "select count(*) from pzGL where IsAuto <> 0")" = 0 ] || fail "a dry run wrote vouchers"
if err=$("$cli" --root "$root" auto-vouchers --set 结转账 --year 2026 --month 1 2>&1); then fail "auto-vouchers wrote without --dry-run"; fi
grep -q 'only by period-end processing' <<<"$err" || fail "auto-vouchers without --dry-run: $err"
# voucher check: a gap in the numbers is a hint and --renumber closes it; an unbalanced voucher is an
# error (exit 1) and is left as it was.
vc() { "$cli" --root "$root" --json voucher check "$@" --user 1 </dev/null 2>/dev/null; }
# The line totals' triggers call the books' functions cents and qty4.
write() { /usr/bin/python3 -c 'import sqlite3,sys
c = sqlite3.connect(sys.argv[1], isolation_level=None)
c.create_function("cents", 1, lambda v: None if v is None else round(v * 100))
c.create_function("qty4", 1, lambda v: None if v is None else round(v * 10000))
c.execute(sys.argv[2])' "$@"; }
jdb="$root/$(sql "$root/cwSys.mdb" "select dbname from ztGL where mc = '结转账'")"
write "$jdb" "update pzGL set pzh = 3 where year = 2026 and month = 1"
out=$(vc --set 结转账 --year 2026 --from-month 1 --to-month 1) || fail "voucher check: $out"
[ "$(jget "$out" 'd[0]["set"], d[0]["status"], d[0]["errors"], "　△提示：中间断号的凭证号: 2026.1 凭证号: 0 跳到 3" in d[0]["memo"]')" = "('结转账', 'ok', 0, True)" ] || fail "voucher check gap: $out"
out=$(vc --set 结转账 --year 2026 --from-month 1 --to-month 1 --no-basic --renumber) || fail "voucher check --renumber: $out"
[ "$(jget "$out" 'd[0]["memo"][-1] == "　☆1月份的凭证号已经重排。", d[0]["repairs"]')" = "(True, 1)" ] || fail "voucher check renumbering: $out"
[ "$(sql "$jdb" "select group_concat(distinct pzh) from pzGL where year = 2026 and month = 1")" = 1 ] || fail "voucher check did not renumber"
write "$jdb" "update pzGL set dfje = 9999 where year = 2026 and month = 1 and dfje <> 0"
if out=$(vc --set 结转账 --year 2026 --from-month 1 --to-month 1 --no-basic); then fail "voucher check passed an unbalanced voucher"; fi
[ "$(jget "$out" '"　▲错误：借贷不平的凭证号: 2026.1 #1" in d[0]["memo"], d[0]["errors"]')" = "(True, 1)" ] || fail "voucher check unbalanced: $out"
[ "$(sql "$jdb" "select total(dfje) from pzGL where year = 2026 and month = 1")" = 9999.0 ] || fail "voucher check changed an unbalanced voucher"
for args in "voucher check --year 2026 --from-month 1 --to-month 1 --user 1" "voucher check --all --year 2026 --from-month 3 --to-month 2 --user 1" \
            "voucher check --all --year 2026 --from-month 1 --user 1"; do
  # shellcheck disable=SC2086
  if err=$("$cli" --root "$root" $args 2>&1 </dev/null); then fail "accepted: $args"; fi
  grep -q 'usage: korvel-cli voucher check' <<<"$err" || fail "no usage for: $args: $err"
done
# ledger: the busiest level-1 account's general ledger for months 3 to 5 opens with 上月结转 and
# shows only those months; May's 累计 covers January to May.
ldb="$root/$(sql "$root/cwSys.mdb" "select dbname from ztGL where mc = '试账'")"
ly=$(sql "$ldb" "select max(year) from pzGL")
lcode=$(sql "$ldb" "select substr(kjdm, 1, 4) as k from pzGL where year = $ly and month <= 2 group by k order by count(*) desc limit 1")
out=$("$cli" --root "$root" --json ledger general --code "$lcode" --year "$ly" --from-month 3 --to-month 5 --set 试账) || fail "ledger general: $out"
[ "$(jget "$out" 'd[0]["摘要"], d[0]["flag"], sorted({r["月"] for r in d})')" = "('上月结转', 1, [3, 4, 5])" ] || fail "ledger range: $out"
[ "$(jget "$out" 'round([r for r in d if r["flag"] == 9][-1]["借方"] * 100)')" = \
  "$(sql "$ldb" "select cast(sum(round(jfje * 100)) as integer) from pzGL where substr(kjdm, 1, 4) = '$lcode' and year = $ly and month <= 5")" ] \
  || fail "ledger cumulative: $out"
out=$("$cli" --root "$root" ledger general --code "$lcode" --year "$ly" --totals-only --set 试账) || fail "ledger totals: $out"
head -1 <<<"$out" | grep -q $'^行号\t年\t月\t日\t凭证号\t附件数\t摘要\t借方\t贷方\t余额\tflag$' || fail "ledger columns: $out"
if "$cli" --root "$root" ledger journal --code "$lcode" --year "$ly" --set 试账 >/dev/null 2>&1; then fail "journal without --aux"; fi
echo "1 passed, 0 failed"
