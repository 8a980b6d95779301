#!/usr/bin/env bash
# Headless autoplay for a span of game time (default one hour: 216,000 frames at 60 a second),
# sampling the process's resident memory; prints the samples and how far the memory moved after
# the first game's warm-up. usage: bench/soak.sh [FRAMES=216000] [GAME=build/dashbrawlers] [SAMPLE_SECONDS=0.5]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
frames="${1:-216000}"
game="${2:-$root/build/dashbrawlers}"
every="${3:-0.5}"
export DB_ASSETS_DIR="${DB_ASSETS_DIR:-$(dirname "$game")/assets}"
work="$(mktemp -d "${TMPDIR:-/tmp}/db-soak-XXXXXX")"
trap 'rm -rf "$work"' EXIT
start=$(date +%s.%N)
"$game" --headless --autoplay --seed 7 --frames "$frames" --data-dir "$work" --report "$work/report.json" &
pid=$!
echo "seconds rss_kib"
while kill -0 "$pid" 2> /dev/null; do
  rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2> /dev/null || true)
  [ -n "$rss" ] && echo "$(awk -v s="$start" -v n="$(date +%s.%N)" 'BEGIN { printf "%.1f", n - s }') $rss"
  sleep "$every"
done | tee "$work/rss.txt"
wait "$pid"
python3 - "$work/rss.txt" "$work/report.json" "$frames" <<'PY'
import json, sys
rows = [tuple(map(float, l.split())) for l in open(sys.argv[1]) if l[0].isdigit()]
report = json.load(open(sys.argv[2]))
runs = report["runs"]
print(f"frames {report['frames']} ({int(sys.argv[3]) / 216000:.2f} h of game time at 60 frames a second), games {len(runs)}, "
      f"heapAllocsPerFrame {report['frameCost'].get('heapAllocsPerFrame')}")
if len(rows) >= 4:
    tail = rows[len(rows) // 10:]  # past the first game's warm-up
    print(f"rss after warm-up: first {tail[0][1] / 1024:.1f} MiB, last {tail[-1][1] / 1024:.1f} MiB, "
          f"min {min(r[1] for r in tail) / 1024:.1f}, max {max(r[1] for r in tail) / 1024:.1f}, "
          f"moved {(tail[-1][1] - tail[0][1]) / 1024:+.2f} MiB over {tail[-1][0] - tail[0][0]:.0f} s of wall time")
PY
