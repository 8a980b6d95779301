#!/usr/bin/env bash
# Configures and builds into BUILD_DIR (default build/); SANITIZE=1 adds ASan and UBSan.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${BUILD_DIR:-$root/build}"
sanitize="${SANITIZE:-0}"

bash "$root/scripts/setup.sh"
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "$sanitize" = "1" ]; then flags+=(-DDB_SANITIZE=ON -DDB_BUILD_BENCH=OFF); else flags+=(-DDB_SANITIZE=OFF -DDB_BUILD_BENCH=ON); fi
cmake -S "$root" -B "$build_dir" "${flags[@]}" > /dev/null
cmake --build "$build_dir" -j"$(nproc)"
