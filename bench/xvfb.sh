# Sourced by the bench scripts that run a game in a window.
# start_xvfb DIR: starts a fresh Xvfb (1920x1080x24, no TCP), its log in DIR/xvfb.log; sets
# xvfb_pid and exports DISPLAY once it takes connections. The caller kills xvfb_pid.
start_xvfb() {
  local dir="$1" tries=0
  exec 3> "$dir/display"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp > "$dir/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  until [ -s "$dir/display" ]; do
    sleep 0.05
    tries=$((tries + 1))
    [ $tries -lt 200 ] || {
      echo "Xvfb did not start" >&2
      exit 1
    }
  done
  DISPLAY=":$(head -n1 "$dir/display")"
  export DISPLAY
}
