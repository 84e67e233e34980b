#!/usr/bin/env bash
# Builds a libFuzzer target with clang (AddressSanitizer and UndefinedBehaviorSanitizer) in
# build-fuzz/, apart from the normal build, and runs it.
#   scripts/fuzz.sh [--target reader|formula] [SECONDS]   run for that long (default 300)
#   scripts/fuzz.sh [--target reader|formula] --runs N    run N inputs
# The default target is the workbook reader; "formula" is the report formula evaluator, with
# the words of fuzz/formula.dict and the formulas of fuzz/formula-seeds/ (its corpus grows in
# build-fuzz/formula-corpus).
# Seeds come from the program's own writer and patcher, from openpyxl and from fuzz/seeds/
# (inputs that once found a fault); the growing corpus stays in build-fuzz/corpus, and a
# crashing input is saved in build-fuzz/ as crash-*.
set -euo pipefail
cd "$(dirname "$0")/.."

target=reader
if [ "${1:-}" = "--target" ]; then
  target="$2"
  shift 2
fi
case "$target" in reader|formula) ;; *) echo "unknown target: $target" >&2; exit 2 ;; esac

limit=(-max_total_time="${1:-300}")
if [ "${1:-}" = "--runs" ]; then
  limit=(-runs="$2")
fi

if ! command -v clang++ >/dev/null; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends clang
fi
./scripts/install-deps.sh

out=build-fuzz
if [ "$target" = formula ]; then
  mkdir -p "$out/formula-corpus"
  read -r -a qt <<<"$(pkg-config --cflags --libs Qt6Core)"
  # Only the text side of the evaluator: no database, no workbook.
  formula=(src/reports/FormulaNumber.cpp src/reports/FormulaText.cpp)
  if [ ! -x "$out/formula-fuzz" ] || [ -n "$(find src/reports fuzz/FormulaFuzz.cpp -newer "$out/formula-fuzz" -print -quit)" ]; then
    echo "Building $out/formula-fuzz"
    clang++ -std=c++20 -g -fPIC -DQT_NO_KEYWORDS -Isrc -O1 -fsanitize=fuzzer,address,undefined \
      -fno-sanitize-recover=undefined fuzz/FormulaFuzz.cpp "${formula[@]}" "${qt[@]}" -o "$out/formula-fuzz"
  fi
  exec nice -n 10 "$out/formula-fuzz" "${limit[@]}" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
    -dict=fuzz/formula.dict -print_final_stats=1 -artifact_prefix="$out/formula-" "$out/formula-corpus" fuzz/formula-seeds
fi
mkdir -p "$out/seeds" "$out/corpus"
read -r -a deps <<<"$(pkg-config --cflags --libs Qt6Core libzip pugixml xlsxwriter)"
common=(-std=c++20 -g -fPIC -DQT_NO_KEYWORDS -Isrc)
reader=(src/foundation/Rounding.cpp src/excel/CellRef.cpp src/excel/NumberText.cpp src/excel/OoxmlPackage.cpp src/excel/XlsxPatcher.cpp
        src/excel/XlsxReader.cpp src/excel/ZipArchive.cpp)

# Rebuilt only when a source changed, so a second run starts at once.
if [ ! -x "$out/make-seeds" ] || [ -n "$(find src/excel fuzz -newer "$out/make-seeds" -print -quit)" ]; then
  echo "Building $out/xlsx-reader-fuzz"
  clang++ "${common[@]}" -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    fuzz/XlsxReaderFuzz.cpp "${reader[@]}" "${deps[@]}" -o "$out/xlsx-reader-fuzz"
  clang++ "${common[@]}" -O0 fuzz/MakeSeeds.cpp src/excel/XlsxWriter.cpp "${reader[@]}" "${deps[@]}" \
    -o "$out/make-seeds"
fi

"$out/make-seeds" "$out/seeds"
/usr/bin/python3 fuzz/seeds.py "$out/seeds"

nice -n 10 "$out/xlsx-reader-fuzz" "${limit[@]}" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
  -print_final_stats=1 -artifact_prefix="$out/" "$out/corpus" "$out/seeds" fuzz/seeds
