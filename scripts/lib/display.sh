# The X display and the game's window, for the scripts that need them.
# Source it:   . "$(dirname "$0")/lib/display.sh"

# True when DISPLAY names a server that answers.
display_usable() {
  [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1
}

# start_xvfb [screen]: starts a private Xvfb, exports DISPLAY and sets
# XVFB_PID; returns once the server answers. stop_xvfb ends it.
# Xvfb picks a free display number itself and writes it to the file, so
# several runs at once never share (and then lose) one server; -noreset keeps
# it up between clients.
start_xvfb() {
  local screen=${1:-1280x1024x24} number_file number=""
  number_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$number_file" >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 1 100); do
    [ -s "$number_file" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  number=$(head -n1 "$number_file")
  rm -f "$number_file"
  if [ -z "$number" ]; then
    echo "$(basename "$0"): Xvfb did not start" >&2
    stop_xvfb
    return 1
  fi
  export DISPLAY=":$number"
  for _ in $(seq 1 50); do
    display_usable && return 0
    sleep 0.1
  done
  echo "$(basename "$0"): Xvfb on $DISPLAY does not answer" >&2
  stop_xvfb
  return 1
}

stop_xvfb() {
  if [ -n "${XVFB_PID:-}" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
  fi
}

# find_window title [seconds] [pid]: prints the id of the newest window with
# exactly this title, waiting up to `seconds` (10 by default) for it. Fails
# when none appears in time, or when process `pid` ends first.
find_window() {
  local title=$1 seconds=${2:-10} pid=${3:-} id="" tries
  tries=$((seconds * 20))
  for _ in $(seq 1 "$tries"); do
    id=$(xdotool search --name "^$title\$" 2>/dev/null | tail -1 || true)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then
      return 1
    fi
    sleep 0.05
  done
  return 1
}
