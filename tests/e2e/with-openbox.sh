#!/usr/bin/env bash
# Runs a command on the X display of $DISPLAY with the openbox window manager, as a desktop user has one:
# windows get frames, title bars and close boxes, and are placed, raised and focused by a real manager.
# Usage (under xvfb-run): with-openbox.sh COMMAND [ARGUMENTS...]
set -uo pipefail
for tool in openbox xdotool xprop xwininfo import; do
  if ! command -v "$tool" > /dev/null; then
    echo "with-openbox.sh: $tool is missing; scripts/install-dependencies --tests installs it" >&2
    exit 1
  fi
done
log=$(mktemp)
# The X server may still be coming up on a busy machine: wait until it answers before the manager
# tries it, and start the manager again if it gave up on the display all the same.
for _ in $(seq 300); do
  xprop -root > /dev/null 2>&1 && break
  sleep 0.1
done
ready=no
for attempt in 1 2 3; do
  openbox --sm-disable > "$log" 2>&1 &
  wm=$!
  # The manager announces itself on the root window once it manages windows; on a busy machine that
  # can take a while.
  for _ in $(seq 600); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id'; then
      ready=yes
      break
    fi
    kill -0 "$wm" 2> /dev/null || break
    sleep 0.1
  done
  [ "$ready" = yes ] && break
  kill "$wm" 2> /dev/null
  sleep 1
done
if [ "$ready" != yes ]; then
  echo "with-openbox.sh: openbox did not start on $DISPLAY:" >&2
  cat "$log" >&2
  kill "$wm" 2> /dev/null
  rm -f "$log"
  exit 1
fi
# The program's data folder is the run's own (unless the test chose one), so that what a killed run left
# there (recovery copies, remembered choices) cannot put a question in front of this one.
own_data=""
if [ -z "${XDG_DATA_HOME:-}" ]; then
  own_data=$(mktemp -d)
  export XDG_DATA_HOME=$own_data
fi
"$@"
status=$?
kill "$wm" 2> /dev/null
wait "$wm" 2> /dev/null
rm -f "$log"
[ -n "$own_data" ] && rm -rf "$own_data"
exit $status
