#!/usr/bin/env bash
# Kills the game with SIGKILL, again and again, at random moments of headless play and (every
# fourth kill) at a chosen step of a save through DB_STORAGE_KILL_AT, then checks that the save
# file is always a whole record: the old one or a new one, never a broken or missing one.
# usage: bench/kill-saves.sh [KILLS=1000] [GAME=build/dashbrawlers]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
kills="${1:-1000}"
game="${2:-$root/build/dashbrawlers}"
export DB_ASSETS_DIR="${DB_ASSETS_DIR:-$(dirname "$game")/assets}"
work="$(mktemp -d "${TMPDIR:-/tmp}/db-kills-XXXXXX")"
trap 'rm -rf "$work"' EXIT
save="$work/data/com.morvel.dashbrawlers.txt"
steps=(open write sync rename renamed)
valid() {
  python3 - "$1" <<'PY'
import json, sys
try:
    r = json.load(open(sys.argv[1]))
except Exception:
    sys.exit(1)
ok = isinstance(r, dict) and all(isinstance(r.get(k), int) and not isinstance(r.get(k), bool)
                                 for k in ("bestScore", "rateCount"))
ok = ok and all(isinstance(r.get(k), bool) for k in ("playMusic", "playSounds", "privacyPolicyAccepted"))
ok = ok and isinstance(r.get("achievementsScore"), list)
sys.exit(0 if ok else 1)
PY
}
mkdir -p "$work/data"
printf '{"bestScore": 0, "playMusic": true, "playSounds": true, "privacyPolicyAccepted": true, "rateCount": 0, "achievementsScore": [false, false, false]}' > "$save"
corrupt=0
changed=0
for ((i = 1; i <= kills; i++)); do
  before="$(cat "$save")"
  if ((i % 4 == 0)); then
    step="${steps[$((RANDOM % ${#steps[@]}))]}"
    # In a subshell, so the shell's own "Killed" notice goes quiet too.
    (DB_STORAGE_KILL_AT="$step" "$game" --headless --autoplay --seed "$i" --frames 4000 --data-dir "$work" || true) \
      > /dev/null 2>&1 || true
  else
    delay="$(awk -v r="$RANDOM" 'BEGIN { printf "%.3f", 0.05 + r / 32767 * 1.2 }')"
    (timeout -s KILL "$delay" "$game" --headless --autoplay --seed "$i" --frames 100000000 --data-dir "$work" || true) \
      > /dev/null 2>&1 || true
  fi
  if [ ! -f "$save" ] || ! valid "$save"; then
    corrupt=$((corrupt + 1))
    echo "kill $i: broken save"
    cp "$save" "$work/../db-broken-save-$i.txt" 2>/dev/null || true
  fi
  [ "$(cat "$save")" != "$before" ] && changed=$((changed + 1))
done
echo "kills: $kills, saves replaced between kills: $changed, broken or missing saves: $corrupt"
test "$corrupt" -eq 0
