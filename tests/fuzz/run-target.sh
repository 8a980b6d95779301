#!/usr/bin/env bash
# Runs one fuzz target from its seed corpus: FUZZ_RUNS inputs (default 20000), or for
# FUZZ_SECONDS when that is set. New inputs go to a scratch corpus, never into the repository.
# usage: run-target.sh BINARY SEED_DIR
set -euo pipefail
binary="$1"
seeds="$2"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/db-fuzz-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
limit=(-runs="${FUZZ_RUNS:-20000}")
if [ -n "${FUZZ_SECONDS:-}" ]; then limit=(-max_total_time="$FUZZ_SECONDS"); fi
# 64 KiB inputs reach every limit the loaders have that matters here; the big-file limits are
# checked by the tests. A finding is kept in FUZZ_FINDINGS (default: the current folder).
findings="${FUZZ_FINDINGS:-$PWD}"
mkdir -p "$findings"
"$binary" "${limit[@]}" -max_len=65536 -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$findings/$(basename "$binary")-" "$scratch" "$seeds"
