#!/usr/bin/env bash
# Builds the game and plays it in a window; any flags are passed to the game.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/build.sh"
exec "${BUILD_DIR:-$root/build}/dashbrawlers" "$@"
