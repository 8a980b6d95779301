#!/usr/bin/env bash
# Renders one sound recipe into a clip the game loads.
#   cook_audio.sh effect RECIPE.sox OUT.wav WORKDIR
#   cook_audio.sh music RECIPE.abc OUT.ogg WORKDIR SOUNDFONT
# An effect recipe holds one layer per line: the sox arguments that make it from nothing
# (synth, "gain -10" for headroom, then effects; "pad" places a layer later in time). The layers are mixed, then the
# clip is levelled to a fixed peak so effects sit together in the mix.
# A music recipe is an ABC tune with a "% loop-seconds: N" line: the tune is rendered with its
# release tail, and the tail is folded back onto the start so the end runs into the start.
set -euo pipefail

readonly RATE=44100
readonly EFFECT_PEAK_DB=-9
readonly MUSIC_PEAK_DB=-10
# Largest step allowed between the last and the first sample of a loop, in full scale.
readonly LOOP_STEP_MAX=0.02

die() {
  echo "cook_audio: $*" >&2
  exit 1
}

kind=$1 recipe=$2 out=$3 work=$4
name=$(basename "${recipe%.*}")
mkdir -p "$work" "$(dirname "$out")"
tmp="$work/$name"
rm -rf "$tmp"
mkdir -p "$tmp"

raw_format=(-r "$RATE" -c 2 -b 16 -e signed-integer)
work_format=(-r "$RATE" -c 2 -b 32 -e floating-point)

# First and last sample frame of a clip, as text: "left right" per line.
edge_samples() {
  local file=$1 frames
  frames=$(soxi -s "$file")
  sox "$file" -t dat - trim 0 1s | awk '!/^;/ {print $2, $3}'
  sox "$file" -t dat - trim "$((frames - 1))s" 1s | awk '!/^;/ {print $2, $3}'
}

cook_effect() {
  local layers=() n=0 line args
  while IFS= read -r line || [ -n "$line" ]; do
    line=${line%%#*}
    [[ $line =~ [^[:space:]] ]] || continue
    read -r -a args <<<"$line"
    # In floating point, and each recipe lowers its synth before filtering, so nothing clips before the levelling.
    sox -R -D -n "${work_format[@]}" "$tmp/layer$n.wav" "${args[@]}" || die "$recipe: layer $((n + 1)) does not render"
    layers+=(-v 0.25 "$tmp/layer$n.wav")
    n=$((n + 1))
  done <"$recipe"
  [ "$n" -gt 0 ] || die "$recipe: no layer"
  if [ "$n" -gt 1 ]; then
    sox -R -D -m "${layers[@]}" "${work_format[@]}" "$tmp/mix.wav"
  else
    cp "$tmp/layer0.wav" "$tmp/mix.wav"
  fi
  sox -R -D "$tmp/mix.wav" "${raw_format[@]}" "$tmp/out.wav" gain -n "$EFFECT_PEAK_DB"
  mv "$tmp/out.wav" "$out"
}

cook_music() {
  local soundfont=$1 seconds frames
  [ -f "$soundfont" ] || die "soundfont not found: $soundfont"
  seconds=$(sed -n 's/^% *loop-seconds: *\([0-9.]*\).*/\1/p' "$recipe" | head -n1)
  [ -n "$seconds" ] || die "$recipe: no '% loop-seconds: N' line"
  frames=$(awk -v s="$seconds" -v r="$RATE" 'BEGIN {printf "%d", s * r + 0.5}')

  abc2midi "$recipe" -o "$tmp/tune.mid" -silent >"$tmp/abc2midi.log" 2>&1 ||
    die "$recipe: abc2midi failed: $(cat "$tmp/abc2midi.log")"
  grep -qi "error" "$tmp/abc2midi.log" && die "$recipe: $(grep -i error "$tmp/abc2midi.log")"
  fluidsynth -n -i -q -g 0.6 -r "$RATE" -F "$tmp/render.wav" "$soundfont" "$tmp/tune.mid" >/dev/null 2>&1 ||
    die "$recipe: fluidsynth failed"
  local rendered
  rendered=$(soxi -s "$tmp/render.wav")
  [ "$rendered" -ge "$frames" ] || die "$recipe: renders $rendered frames, shorter than its loop of $frames"

  sox -R -D "$tmp/render.wav" "$tmp/body.wav" trim 0 "${frames}s"
  if [ "$rendered" -gt "$frames" ]; then
    sox -R -D "$tmp/render.wav" "$tmp/tail.wav" trim "${frames}s"
    sox -R -D -m -v 1 "$tmp/body.wav" -v 1 "$tmp/tail.wav" "$tmp/folded.wav"
  else
    cp "$tmp/body.wav" "$tmp/folded.wav"
  fi
  sox -R -D "$tmp/folded.wav" "${raw_format[@]}" "$tmp/loop.wav" gain -n "$MUSIC_PEAK_DB"

  local edges step
  edges=$(edge_samples "$tmp/loop.wav")
  step=$(echo "$edges" | awk 'NR == 1 {l = $1; r = $2} NR == 2 {d = $1 - l; e = $2 - r;
         if (d < 0) d = -d; if (e < 0) e = -e; printf "%.5f", (d > e ? d : e)}')
  awk -v s="$step" -v m="$LOOP_STEP_MAX" 'BEGIN {exit !(s <= m)}' ||
    die "$recipe: the loop jumps by $step of full scale from its end to its start"

  oggenc -Q -q 5 -o "$tmp/out.ogg" "$tmp/loop.wav"
  mv "$tmp/out.ogg" "$out"
}

case "$kind" in
  effect) cook_effect ;;
  music) cook_music "${5:?soundfont}" ;;
  *) die "unknown kind: $kind" ;;
esac
rm -rf "$tmp"
