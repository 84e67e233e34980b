#!/usr/bin/env bash
# Fails when a file of src/ includes a header of a layer above its own (README: "Layout").
# Each folder lists the folders it may include from; a folder always includes itself.
#   scripts/check-layers.sh [SRC_DIR]   (default: the src/ of this checkout)
set -euo pipefail
cd "${1:-$(dirname "$0")/../src}"

declare -A allowed=(
  [foundation]=""
  [database]="foundation"
  [books]="foundation database"
  [frame]="foundation database"
  [basics]="foundation database books frame"
  [datastore]="foundation database books frame basics"
  [vouchers]="foundation database books frame basics excel reports"
  [vouchers/ui]="foundation database books frame basics vouchers reports excel widgets frame/ui basics/ui excel/ui desk desk/ui"
  [reports]="foundation database books frame excel"
  [desk]="foundation database books excel reports"
  [desk/ui]="foundation database books excel reports desk widgets"
  [reports/ui]="foundation database books frame reports excel widgets frame/ui excel/ui"
  [ledgers]="foundation database books excel"
  [ledgers/ui]="foundation database books frame ledgers excel widgets frame/ui excel/ui"
  [excel]="foundation"
  [devtools]="foundation database books frame basics datastore"
  [widgets]="foundation database"
  [frame/ui]="foundation database frame widgets"
  [basics/ui]="foundation database books frame basics excel widgets frame/ui excel/ui"
  [datastore/ui]="foundation database books frame basics datastore widgets"
  [excel/ui]="foundation excel frame database widgets"
  [shell]="foundation database books frame basics datastore vouchers excel widgets frame/ui basics/ui vouchers/ui datastore/ui excel/ui reports reports/ui desk desk/ui ledgers ledgers/ui"
  [cli]="foundation database books frame basics datastore vouchers reports excel devtools desk ledgers"
)

status=0
while IFS= read -r file; do
  dir=$(dirname "$file")
  if [[ -z "${allowed[$dir]+x}" ]]; then
    echo "check-layers: $file: folder $dir has no place in the layers" >&2
    status=1
    continue
  fi
  while IFS= read -r inc; do
    target=$(dirname "$inc")
    ok=0
    for a in $dir ${allowed[$dir]}; do [[ "$target" == "$a" ]] && ok=1; done
    if [[ $ok == 0 ]]; then
      echo "check-layers: $file includes $inc, above its layer" >&2
      status=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort)
exit $status
