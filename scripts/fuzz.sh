#!/usr/bin/env bash
# Builds the fuzz targets with clang into BUILD_DIR (default build-fuzz/) and runs each one
# for SECONDS (first argument) or, without it, for FUZZ_RUNS inputs (default 20000).
# usage: scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${BUILD_DIR:-$root/build-fuzz}"
if [ $# -gt 0 ] && [[ "$1" =~ ^[0-9]+$ ]]; then
  export FUZZ_SECONDS="$1"
  shift
fi
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then targets=(SaveFuzz SettingsFuzz ScriptedInputFuzz AtlasIndexFuzz); fi
cmake -S "$root/tests/fuzz" -B "$build_dir" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ > /dev/null
cmake --build "$build_dir" -j"${JOBS:-8}"
declare -A seeds=([SaveFuzz]=save [SettingsFuzz]=settings [ScriptedInputFuzz]=input [AtlasIndexFuzz]=atlas)
for t in "${targets[@]}"; do
  echo "== $t"
  bash "$root/tests/fuzz/run-target.sh" "$build_dir/$t" "$root/tests/fuzz/corpus/${seeds[$t]}" 2>&1 |
    grep -E "^(Done|stat::number_of_executed_units|==[0-9]+==ERROR|SUMMARY|artifact_prefix|Test unit written)" || true
  test "${PIPESTATUS[0]}" -eq 0
done
