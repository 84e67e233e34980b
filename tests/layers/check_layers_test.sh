#!/usr/bin/env bash
# The layer check passes on the tree as it is and fails on a copy where a lower layer includes a
# higher one, naming the file.
set -euo pipefail
script=$1
src=$2
"$script" "$src"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$src" "$work/src"
for bad in "foundation/Gbk.cpp:database/Database.h" "database/Dataset.cpp:books/LedgerLines.h" \
           "frame/Rights.cpp:widgets/WindowHeading.h" "basics/ui/MyQtZy.cpp:shell/myMain.h"; do
  file=${bad%%:*}
  header=${bad#*:}
  cp "$src/$file" "$work/src/$file"
  echo "#include \"$header\"" >> "$work/src/$file"
  if out=$("$script" "$work/src" 2>&1); then
    echo "check-layers passed although $file includes $header" >&2
    exit 1
  fi
  grep -q "$file includes $header" <<<"$out" || { echo "unexpected report: $out" >&2; exit 1; }
  cp "$src/$file" "$work/src/$file"
done
# A folder outside the layers is refused too.
mkdir -p "$work/src/stray" && echo '#include "foundation/Gbk.h"' > "$work/src/stray/Stray.cpp"
! "$script" "$work/src" 2>/dev/null
