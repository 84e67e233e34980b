#!/usr/bin/env bash
# korvel-cli on a fresh installation: check, account-sets, gen-book, query, verify-totals, and
# check finding orphan and missing account-set files.
# Usage: cli_test.sh KORVEL_CLI PRISTINE_DIR
set -euo pipefail
cli=$1
pristine=$2
root=$(mktemp -d /tmp/korvelcli_XXXXXX)
trap 'rm -rf "$root"' EXIT
cp "$pristine"/cwSys.mdb "$pristine"/cwFrm.mdb "$pristine"/cwWrk.mdb "$root"/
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

# Changing data needs an operator.
if "$cli" --root "$root" gen-book --lines 200 --name 试账 >/dev/null 2>&1; then fail "gen-book without --user"; fi
if "$cli" --root "$root" gen-book --lines 200 --name 试账 --user 9 >/dev/null 2>&1; then fail "gen-book by an unknown operator"; fi
"$cli" --root "$root" gen-book --lines 200 --name 试账 --user 1 </dev/null >/dev/null || fail "gen-book"
"$cli" --root "$root" account-sets | grep -q '试账' || fail "account-sets after gen-book"
rows=$("$cli" --root "$root" --json query Pzh_YMPzhSum --set 试账)
grep -q '"pzhMax"' <<<"$rows" || fail "query: $rows"
if "$cli" --root "$root" query NoSuchQuery --set 试账 >/dev/null 2>&1; then fail "unknown query accepted"; fi
if "$cli" --root "$root" query Pzh_YMPzhSum --set 无此账套 >/dev/null 2>&1; then fail "unknown set accepted"; fi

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
echo "1 passed, 0 failed"
