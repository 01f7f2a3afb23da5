# Sourced: makes sure DISPLAY names a running X server, starting Xvfb (1920x1080x24) when there is none.
# Call kv_display_stop at the end to stop the server this script started.
KV_XVFB_PID=""
kv_display_start() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    return 0
  fi
  local n
  for n in $(seq 90 120); do
    if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then
      Xvfb ":${n}" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
      KV_XVFB_PID=$!
      export DISPLAY=":${n}"
      local i
      for i in $(seq 1 50); do
        if xdpyinfo >/dev/null 2>&1; then return 0; fi
        sleep 0.1
      done
      kill "$KV_XVFB_PID" 2>/dev/null || true
      KV_XVFB_PID=""
    fi
  done
  echo "display: could not start Xvfb" >&2
  return 1
}
kv_display_stop() {
  if [ -n "$KV_XVFB_PID" ]; then
    kill "$KV_XVFB_PID" 2>/dev/null || true
    wait "$KV_XVFB_PID" 2>/dev/null || true
    KV_XVFB_PID=""
  fi
}
