#!/bin/sh
# Runs a command under a private virtual X server (800x600, 24 bits, no window manager;
# XVFB_SCREEN gives another screen, e.g. 1600x1200x24).
# Xvfb chooses a free display itself and writes its number once it accepts connections, so
# tests running side by side never race for a display number or start before the server.
# -noreset: by default the server resets when its last client leaves and refuses connections
# meanwhile, so a program starting while a polling tool disconnects would find no display.
tmp=$(mktemp -d) || exit 125
Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-800x600x24}" -nolisten tcp -noreset 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xpid=$!
tries=0
while ! grep -q '^[0-9][0-9]*$' "$tmp/display" 2>/dev/null; do
  if ! kill -0 "$xpid" 2>/dev/null || [ "$tries" -ge 300 ]; then
    echo "with_xvfb: the X server did not start" >&2
    cat "$tmp/xvfb.log" >&2
    kill "$xpid" 2>/dev/null
    rm -rf "$tmp"
    exit 125
  fi
  tries=$((tries + 1))
  sleep 0.1
done
DISPLAY=":$(head -n 1 "$tmp/display")"
export DISPLAY
unset XAUTHORITY
"$@"
rc=$?
kill "$xpid" 2>/dev/null
wait "$xpid" 2>/dev/null
rm -rf "$tmp"
exit "$rc"
