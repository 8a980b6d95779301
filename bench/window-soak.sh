#!/usr/bin/env bash
# Windowed autoplay for a span of game time (default ten minutes: 36,000 frames at 60 a second) in
# a fresh Xvfb, paced by the game's own clock; prints the report's frame costs (the longest
# frame's own work and its number, the frames over 20 ms by number, allocations a frame) and the
# process's peak resident memory.
# usage: bench/window-soak.sh [FRAMES=36000] [GAME=build/dashbrawlers] [SEED=5]
#   GAME's cooked art comes from DB_ASSETS_DIR (default: the assets folder beside GAME).
#   Run by hand only; as root it installs Xvfb if missing, otherwise it prints the command.
#   Nothing else should run meanwhile: a busy machine shows as frames over 20 ms.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
frames="${1:-36000}"
game="${2:-$root/build/dashbrawlers}"
seed="${3:-5}"
export DB_ASSETS_DIR="${DB_ASSETS_DIR:-$(dirname "$game")/assets}"
if ! command -v Xvfb > /dev/null; then
  if [ "$(id -u)" = 0 ]; then
    apt-get update > /dev/null && DEBIAN_FRONTEND=noninteractive apt-get install -y xvfb > /dev/null
  else
    echo "missing: sudo apt-get install -y xvfb" >&2
    exit 1
  fi
fi
# shellcheck source=bench/xvfb.sh
. "$root/bench/xvfb.sh"
work="$(mktemp -d "${TMPDIR:-/tmp}/db-window-soak-XXXXXX")"
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2> /dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/home" "$work/data"
start_xvfb "$work"
echo "$frames frames of windowed autoplay, seed $seed, 1280x720 (about $((frames / 60)) s)"
HOME="$work/home" SDL_AUDIODRIVER=dummy "$game" --screen 1280x720 --autoplay --seed "$seed" \
  --frames "$frames" --data-dir "$work/data" --report "$work/report.json" > "$work/game.log" 2>&1 &
pid=$!
hwm=0
while kill -0 "$pid" 2> /dev/null; do
  now=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status" 2> /dev/null || true)
  [ -n "$now" ] && hwm=$now
  sleep 1
done
wait "$pid" || {
  echo "the game failed:" >&2
  cat "$work/game.log" >&2
  exit 1
}
python3 - "$work/report.json" "$hwm" << 'PY'
import json, sys
report = json.load(open(sys.argv[1]))
cost = report["frameCost"]
print(f"frames {report['frames']}, games {len(report['runs'])}, peak RSS {int(sys.argv[2]) / 1024:.1f} MiB")
print(f"longest frame {cost['maxFrameUs'] / 1000:.1f} ms (frame {cost['maxFrame']}, "
      f"{cost['maxFrameSimUs'] / 1000:.1f} ms of it outside drawing), longest drawing "
      f"{cost['maxRenderUs'] / 1000:.1f} ms, mean drawing {cost.get('renderMeanUs', 0) / 1000:.2f} ms")
print(f"frames over 20 ms: {cost['framesOver20ms']} {cost['framesOver20msFirst']}")
# Four places: a few hundred allocations in ten minutes still show.
print(f"heap allocations a frame {cost.get('heapAllocsPerFrame', 0):.4f} "
      f"({cost.get('drawHeapAllocsPerFrame', 0):.4f} of them drawing and presenting)")
PY
