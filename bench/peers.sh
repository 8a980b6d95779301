#!/usr/bin/env bash
# Side-by-side start-up, memory and idle cost of our game and two peer games from Debian's
# packages (kobodeluxe's kobodl, starfighter), each in a window under Xvfb.
#
# usage: bench/peers.sh [GAME=build/dashbrawlers] [ROUNDS=7] [SETTLE_SECONDS=5] [IDLE_SECONDS=10]
#   GAME's cooked art comes from DB_ASSETS_DIR (default: the assets folder beside GAME), e.g.
#   DB_ASSETS_DIR=/tmp/before/assets bench/peers.sh /tmp/before/dashbrawlers
#   Run by hand only; as root it installs what is missing with apt-get, otherwise it prints the
#   command. PEERS_KEEP=1 keeps the work folder (logs, each game's first drawn frame as PPM).
#
# Rounds are interleaved (ours, kobodl, starfighter, ours, ...) so drift on a shared machine falls
# on all three alike. Each run gets a fresh Xvfb (1920x1080x24, no window manager), a fresh HOME,
# SDL_AUDIODRIVER=dummy, and the game's default window size (ours: --screen 1280x720).
# Per run:
#   first drawn frame  a small X client (built here with cc -lX11 -lXext) takes the time, forks and
#                      execs the game, then every 2 ms reads the whole image of each mapped
#                      top-level window through a shared memory segment (MIT-SHM; a plain
#                      XGetImage, sent over the socket, took 7-12 ms a read of our 1280x720 window
#                      and held the server from the game's own updates meanwhile, so a frame was
#                      seen up to two reads late; PEERS_PLAIN_READ=1 reads that way, to compare
#                      with figures taken before); "drawn" is the first time one of
#                      them (at least 64x64) is not a single colour, so a cleared or unpainted
#                      window does not count. A peer's intro or loading screen counts: it is what
#                      that game first shows (kobodl: its loading bar; starfighter: its intro's
#                      backdrop; ours: the main menu, after the flat cover it shows for its first
#                      0.1 s, which as one colour does not count). The time is taken once the image
#                      that shows it has been read, before that image is written out as
#                      first.ppm (about 30 ms for ours, which figures before counted too); it
#                      includes up to one poll of detection lag (2 ms and a read).
#   present            a cross-check only: an LD_PRELOAD shim (loaded into all three, so all pay
#                      the same) prints the time of the first SDL_RenderPresent / SDL_Flip /
#                      SDL_UpdateRect(s) / SDL_UpdateWindowSurface(Rects) / SDL_GL_Swap* call,
#                      or of XShmPutImage made by the game itself (ours);
#                      first drawn minus this is the blank or single-colour frames plus the
#                      detection lag. "-" when the game calls none of them or ignores LD_PRELOAD
#                      (kobodl is setgid games, so the loader drops the shim).
#   peak RSS           VmHWM after the game has shown its first frame for SETTLE_SECONDS, summed
#                      over the whole process tree (the table says how many processes there were).
#   idle CPU           utime+stime of the process tree (all threads) over the next IDLE_SECONDS,
#                      in % of one core, on whatever screen the game sits on (our menu; the peers'
#                      title or intro).
# Each game is then stopped with SIGTERM (SIGKILL after 5 s, which the table flags).
# Ours alone, headless (SDL_VIDEODRIVER=dummy), ROUNDS runs each, median:
#   process start to exit of --headless --frames 1 (no frame drawn), the same with
#   --draw-every-frame (one frame drawn), and the max RSS (getrusage of the child) of
#   --headless --autoplay --seed 5 --frames 3000.
# Our game runs from a data folder with the privacy policy accepted, so its idle screen is the main
# menu: made here by 400 frames of headless autoplay into a fresh folder, replays then removed,
# and copied afresh for every run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
game="$(realpath "${1:-$root/build/dashbrawlers}")"
rounds="${2:-7}"
settle="${3:-5}"
idle="${4:-10}"
export DB_ASSETS_DIR="${DB_ASSETS_DIR:-$(dirname "$game")/assets}"
export SDL_AUDIODRIVER=dummy
kobo=/usr/games/kobodl
star=/usr/games/starfighter

need=()
[ -x "$kobo" ] || need+=(kobodeluxe)
[ -x "$star" ] || need+=(starfighter)
command -v Xvfb > /dev/null || need+=(xvfb)
command -v cc > /dev/null || need+=(gcc libc6-dev)
[ -f /usr/include/X11/Xlib.h ] || need+=(libx11-dev)
[ -f /usr/include/X11/extensions/XShm.h ] || need+=(libxext-dev)
command -v python3 > /dev/null || need+=(python3)
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" = 0 ]; then
    apt-get update > /dev/null && DEBIAN_FRONTEND=noninteractive apt-get install -y "${need[@]}" > /dev/null
  else
    echo "missing: sudo apt-get install -y ${need[*]}" >&2
    exit 1
  fi
fi

# shellcheck source=bench/xvfb.sh
. "$root/bench/xvfb.sh"
work="$(mktemp -d "${TMPDIR:-/tmp}/db-peers-XXXXXX")"
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2> /dev/null || true; fi
  if [ -n "${PEERS_KEEP:-}" ]; then echo "work folder kept: $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT

cat > "$work/firstdraw.c" << 'EOF'
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

/* Windows come and go under us; a failed read is just "not yet". */
static int quiet(Display *d, XErrorEvent *e) { (void)d; (void)e; return 0; }

static void save(XImage *img, int w, int h, const char *path) {
  FILE *f = fopen(path, "wb");
  if (!f) return;
  fprintf(f, "P6\n%d %d\n255\n", w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned long p = XGetPixel(img, x, y);
      unsigned char rgb[3] = {(p >> 16) & 255, (p >> 8) & 255, p & 255};
      fwrite(rgb, 1, 3, f);
    }
  fclose(f);
}

/* Raw rows when the layout is plain 32-bit, so a poll costs about the image read alone. */
static int uniform(XImage *img, int w, int h) {
  if (img->bits_per_pixel == 32) {
    const uint32_t mask = (uint32_t)(img->red_mask | img->green_mask | img->blue_mask);
    const uint32_t first = *(const uint32_t *)img->data & mask;
    for (int y = 0; y < h; ++y) {
      const uint32_t *row = (const uint32_t *)(img->data + (size_t)y * img->bytes_per_line);
      for (int x = 0; x < w; ++x)
        if ((row[x] & mask) != first) return 0;
    }
    return 1;
  }
  unsigned long first = XGetPixel(img, 0, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (XGetPixel(img, x, y) != first) return 0;
  return 1;
}

/* One segment the size of the whole screen serves every read; none when the server has no MIT-SHM
   or PEERS_PLAIN_READ is set, and then each read comes over the socket. */
static XShmSegmentInfo shm;

static void open_shared(Display *d) {
  const char *plain = getenv("PEERS_PLAIN_READ");
  if ((plain && *plain && *plain != '0') || !XShmQueryExtension(d)) return;
  Screen *s = DefaultScreenOfDisplay(d);
  shm.shmid = shmget(IPC_PRIVATE, (size_t)WidthOfScreen(s) * HeightOfScreen(s) * 4, IPC_CREAT | 0600);
  if (shm.shmid < 0) return;
  shm.shmaddr = shmat(shm.shmid, NULL, 0);
  shmctl(shm.shmid, IPC_RMID, NULL); /* gone once both sides detach, even if we are killed */
  if (shm.shmaddr == (char *)-1) {
    shm.shmaddr = NULL;
    return;
  }
  shm.readOnly = False;
  if (!XShmAttach(d, &shm)) {
    shmdt(shm.shmaddr);
    shm.shmaddr = NULL;
  }
  XSync(d, False);
}

static XImage *read_window(Display *d, Window w, const XWindowAttributes *a) {
  if (!shm.shmaddr || a->depth != DefaultDepth(d, DefaultScreen(d)))
    return XGetImage(d, w, 0, 0, a->width, a->height, AllPlanes, ZPixmap);
  XImage *img = XShmCreateImage(d, a->visual, a->depth, ZPixmap, NULL, &shm, a->width, a->height);
  if (!img) return NULL;
  if ((size_t)img->bytes_per_line * img->height > (size_t)WidthOfScreen(DefaultScreenOfDisplay(d)) *
                                                       HeightOfScreen(DefaultScreenOfDisplay(d)) * 4) {
    XDestroyImage(img);
    return XGetImage(d, w, 0, 0, a->width, a->height, AllPlanes, ZPixmap);
  }
  img->data = shm.shmaddr;
  if (!XShmGetImage(d, w, img, 0, 0, AllPlanes)) {
    img->data = NULL;
    XDestroyImage(img);
    return NULL;
  }
  return img;
}

/* seen: when the drawn image had been read, before the copy of it is written (a few tens of ms). */
static int drawn(Display *d, Window root, const char *shot, double *seen) {
  Window r, p, *kids = NULL;
  unsigned n = 0;
  int found = 0;
  if (!XQueryTree(d, root, &r, &p, &kids, &n)) return 0;
  for (unsigned i = 0; i < n && !found; ++i) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, kids[i], &a) || a.map_state != IsViewable || a.width < 64 || a.height < 64) continue;
    XImage *img = read_window(d, kids[i], &a);
    if (!img) continue;
    found = !uniform(img, a.width, a.height);
    if (found) *seen = now();
    if (found && shot) save(img, a.width, a.height, shot);
    if (shm.shmaddr && img->data == shm.shmaddr) img->data = NULL; /* the segment stays ours */
    XDestroyImage(img);
  }
  if (kids) XFree(kids);
  return found;
}

/* firstdraw OUT SHOT TIMEOUT_S POLL_MS cmd...: writes "pid ms t0" to OUT, then waits for cmd. */
int main(int argc, char **argv) {
  if (argc < 6) return 2;
  const char *out = argv[1], *shot = argv[2];
  double timeout = atof(argv[3]);
  useconds_t poll = (useconds_t)(atof(argv[4]) * 1000);
  Display *d = XOpenDisplay(NULL);
  if (!d) return 2;
  XSetErrorHandler(quiet);
  open_shared(d);
  Window root = DefaultRootWindow(d);
  double t0 = now();
  pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[5], argv + 5);
    _exit(127);
  }
  double ms = -1;
  while (now() - t0 < timeout && waitpid(pid, NULL, WNOHANG) == 0) {
    double seen = 0;
    if (drawn(d, root, shot, &seen)) {
      ms = (seen - t0) * 1000;
      break;
    }
    usleep(poll);
  }
  if (shm.shmaddr) {
    XShmDetach(d, &shm);
    shmdt(shm.shmaddr);
  }
  XCloseDisplay(d);
  char tmp[4096];
  snprintf(tmp, sizeof tmp, "%s.tmp", out);
  FILE *f = fopen(tmp, "w");
  if (!f) return 2;
  fprintf(f, "%d %.1f %.6f\n", (int)pid, ms, t0);
  fclose(f);
  rename(tmp, out);
  waitpid(pid, NULL, 0);
  return 0;
}
EOF

cat > "$work/present.c" << 'EOF'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <time.h>

static int seen;

static void mark(void) {
  if (seen) return;
  seen = 1;
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  fprintf(stderr, "\npeers-first-present %.6f\n", t.tv_sec + t.tv_nsec / 1e9);
}

#define PASS(ret, name, params, args)                              \
  ret name params {                                                \
    static ret(*next) params;                                      \
    if (!next) *(void **)&next = dlsym(RTLD_NEXT, #name);          \
    mark();                                                        \
    return next args;                                              \
  }
#define PASS_VOID(name, params, args)                              \
  void name params {                                               \
    static void(*next) params;                                     \
    if (!next) *(void **)&next = dlsym(RTLD_NEXT, #name);          \
    mark();                                                        \
    next args;                                                     \
  }

PASS_VOID(SDL_RenderPresent, (void *r), (r))
PASS_VOID(SDL_GL_SwapWindow, (void *w), (w))
PASS(int, SDL_Flip, (void *s), (s))
PASS_VOID(SDL_UpdateRect, (void *s, int x, int y, unsigned w, unsigned h), (s, x, y, w, h))
PASS_VOID(SDL_UpdateRects, (void *s, int n, void *r), (s, n, r))
PASS_VOID(SDL_GL_SwapBuffers, (void), ())
PASS(int, SDL_UpdateWindowSurface, (void *w), (w))
PASS(int, SDL_UpdateWindowSurfaceRects, (void *w, const void *r, int n), (w, r, n))
/* Ours shows the window's shared image itself; SDL's own calls, looked up in its handle on the
   library, do not come through here. */
PASS(int, XShmPutImage, (void *d, unsigned long w, void *gc, void *im, int sx, int sy, int dx, int dy,
                         unsigned int ww, unsigned int hh, int ev), (d, w, gc, im, sx, sy, dx, dy, ww, hh, ev))
EOF

cc -O2 -o "$work/firstdraw" "$work/firstdraw.c" -lX11 -lXext
cc -O2 -shared -fPIC -o "$work/present.so" "$work/present.c" -ldl

seed="$work/menu-data"
SDL_VIDEODRIVER=dummy "$game" --headless --autoplay --frames 400 --data-dir "$seed" > "$work/seed.log" 2>&1
rm -rf "$seed/replays"
grep -q '"privacyPolicyAccepted": true' "$seed"/data/*.txt || {
  echo "the seeding run did not accept the privacy policy" >&2
  exit 1
}

# pid and its descendants, one a line; built from every process's parent in /proc/*/stat with
# shell builtins only, because processes vanish mid-scan and this kernel may not offer
# /proc/PID/task/TID/children
tree() {
  local f line pid c
  local -a fields todo=("$1")
  local -A kids=()
  for f in /proc/[0-9]*/stat; do
    { read -r line < "$f"; } 2> /dev/null || continue
    read -ra fields <<< "${line##*) }"
    pid="${f#/proc/}"
    kids[${fields[1]}]+=" ${pid%/stat}"
  done
  while [ ${#todo[@]} -gt 0 ]; do
    pid="${todo[0]}"
    todo=("${todo[@]:1}")
    [ -d "/proc/$pid" ] || continue
    echo "$pid"
    for c in ${kids[$pid]:-}; do todo+=("$c"); done
  done
}

hwm_kib() {
  local sum=0 p v
  for p in $(tree "$1"); do
    v=$(awk '/^VmHWM:/ { print $2 }' "/proc/$p/status" 2> /dev/null || echo 0)
    sum=$((sum + ${v:-0}))
  done
  echo "$sum"
}

# utime+stime in clock ticks; the process's own line already covers all its threads
ticks() {
  local sum=0 p v
  for p in $(tree "$1"); do
    v=$(sed 's/^.*) //' "/proc/$p/stat" 2> /dev/null | awk '{ print $12 + $13 }' || echo 0)
    sum=$((sum + ${v:-0}))
  done
  echo "$sum"
}

hz=$(getconf CLK_TCK)
results="$work/results.txt"
: > "$results"

# run NAME CMD...: one measured run in a fresh Xvfb; appends a line to $results
run() {
  local name="$1" dir="$work/run-$1-$round"
  shift
  mkdir -p "$dir/home"
  start_xvfb "$dir"
  HOME="$dir/home" LD_PRELOAD="$work/present.so" "$work/firstdraw" "$dir/out" "$dir/first.ppm" 30 2 "$@" \
    > "$dir/game.log" 2>&1 &
  local helper=$!
  until [ -s "$dir/out" ]; do sleep 0.01; done
  local pid ms t0
  read -r pid ms t0 < "$dir/out"
  local present
  present=$(awk -v t0="$t0" '/^peers-first-present / { printf "%.1f", ($2 - t0) * 1000; exit }' "$dir/game.log")
  [ -n "$present" ] || present=nan
  local hwm=nan cpu=nan procs=0 killed=0
  if [ "$ms" != "-1.0" ] && kill -0 "$pid" 2> /dev/null; then
    sleep "$settle"
    hwm=$(hwm_kib "$pid")
    procs=$(tree "$pid" | wc -l)
    local c0 c1 w0 w1
    c0=$(ticks "$pid")
    w0=$(date +%s.%N)
    sleep "$idle"
    c1=$(ticks "$pid")
    w1=$(date +%s.%N)
    cpu=$(awk -v a="$c0" -v b="$c1" -v s="$w0" -v e="$w1" -v hz="$hz" 'BEGIN { printf "%.2f", (b - a) / hz / (e - s) * 100 }')
  else
    ms=nan
  fi
  kill -TERM "$pid" 2> /dev/null || true
  for _ in $(seq 50); do
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2> /dev/null; then
    killed=1
    kill -KILL "$pid" 2> /dev/null || true
  fi
  wait "$helper" || true
  kill "$xvfb_pid" 2> /dev/null || true
  wait "$xvfb_pid" 2> /dev/null || true
  xvfb_pid=""
  echo "$name $round $ms $present $hwm $procs $cpu $killed" >> "$results"
}

echo "ours: $game (assets $DB_ASSETS_DIR); $rounds rounds, settle ${settle} s, idle window ${idle} s" >&2
for round in $(seq "$rounds"); do
  rm -rf "$work/ours-data"
  cp -r "$seed" "$work/ours-data"
  run ours "$game" --screen 1280x720 --data-dir "$work/ours-data"
  run kobodl "$kobo"
  run starfighter "$star"
  echo "round $round done" >&2
done

SDL_VIDEODRIVER=dummy python3 - "$game" "$seed" "$work" "$rounds" > "$work/headless.txt" << 'PY'
import os, shutil, subprocess, sys, time
game, seed, work, rounds = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])

def once(args):
    data = os.path.join(work, "headless-data")
    shutil.rmtree(data, ignore_errors=True)
    shutil.copytree(seed, data)
    start = time.monotonic()
    p = subprocess.Popen([game, "--headless", "--data-dir", data] + args,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(p.pid, 0)
    wall = (time.monotonic() - start) * 1000
    if status != 0:
        sys.exit(f"{game} {' '.join(args)} exited with {status}")
    return wall, usage.ru_maxrss

for label, args in (("headless --frames 1 (ms)", ["--frames", "1"]),
                    ("headless --frames 1 --draw-every-frame (ms)", ["--frames", "1", "--draw-every-frame"]),
                    ("headless autoplay 3000 frames max RSS (MiB)", ["--autoplay", "--seed", "5", "--frames", "3000"])):
    rows = [once(args) for _ in range(rounds)]
    vals = [w for w, _ in rows] if label.endswith("(ms)") else [r / 1024 for _, r in rows]
    print(label + "\t" + " ".join(f"{v:.1f}" for v in vals))
PY

python3 - "$results" "$work/headless.txt" << 'PY'
import statistics, sys
rows = [l.split() for l in open(sys.argv[1])]
games = ["ours", "kobodl", "starfighter"]
metrics = [("first drawn frame (ms)", 2, 1.0), ("first present call (ms)", 3, 1.0),
           ("peak RSS after settle (MiB)", 4, 1 / 1024), ("idle CPU (% of a core)", 6, 1.0)]

def values(game, col, scale):
    out = []
    for r in rows:
        if r[0] == game and r[col] != "nan":
            out.append(float(r[col]) * scale)
    return out

def cell(v):
    if not v:
        return "-"
    return f"{statistics.median(v):.1f} [{min(v):.1f}..{max(v):.1f}]"

w = 27
print(f"{len(rows) // 3} rounds; cells are median [min..max]; ratio = ours median / peer median")
print(f"{'':30}" + "".join(f"{g:>{w}}" for g in games) + f"{'ours/kobodl':>13}{'ours/starf.':>13}")
for label, col, scale in metrics:
    vs = [values(g, col, scale) for g in games]
    line = f"{label:30}" + "".join(f"{cell(v):>{w}}" for v in vs)
    for v in vs[1:]:
        ok = vs[0] and v and statistics.median(v) > 0
        line += f"{(statistics.median(vs[0]) / statistics.median(v)) if ok else float('nan'):>13.2f}"
    print(line)
procs = {g: sorted({int(r[5]) for r in rows if r[0] == g}) for g in games}
killed = {g: sum(int(r[7]) for r in rows if r[0] == g) for g in games}
missed = {g: sum(1 for r in rows if r[0] == g and r[2] == "nan") for g in games}
print("processes in tree: " + ", ".join(f"{g} {procs[g]}" for g in games)
      + "; needed SIGKILL: " + ", ".join(f"{g} {killed[g]}" for g in games)
      + "; never drew: " + ", ".join(f"{g} {missed[g]}" for g in games))
print("ours headless (SDL_VIDEODRIVER=dummy), median [min..max]:")
for line in open(sys.argv[2]):
    label, vals = line.rstrip("\n").split("\t")
    print(f"  {label:48}{cell([float(x) for x in vals.split()])}")
PY
