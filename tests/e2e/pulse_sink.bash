# Shared by the end-to-end scripts that play to a paced sound sink (sourced; not a test of
# its own). Starts a private PulseAudio daemon whose default sink is a null sink: it
# consumes samples in real time, as a sound card does, and what is played can be recorded
# from its monitor. The daemon runs in a temp folder of its own (also as root, without a
# session), never exits by itself and is ended by kv_pulse_stop, by its id.

KV_PULSE_DIR=""
KV_PULSE_PID=""
KV_PAREC_PID=""

# kv_pulse_start DIR: true once the daemon answers (at most 10 s), with PULSE_SERVER
# exported; false (and a message) when it cannot start.
kv_pulse_start() {
  KV_PULSE_DIR="$1"
  mkdir -p "$KV_PULSE_DIR/home"
  command -v pulseaudio >/dev/null && command -v parec >/dev/null && command -v pactl >/dev/null || {
    echo "pulse: pulseaudio or its utilities are not installed" >&2
    return 1
  }
  HOME="$KV_PULSE_DIR/home" XDG_RUNTIME_DIR="$KV_PULSE_DIR" XDG_CONFIG_HOME="$KV_PULSE_DIR/home" \
    pulseaudio -n --daemonize=no --use-pid-file=no --exit-idle-time=-1 --disable-shm=yes \
    --log-target=file:"$KV_PULSE_DIR/daemon.log" \
    --load="module-native-protocol-unix socket=$KV_PULSE_DIR/native auth-anonymous=1" \
    --load="module-null-sink sink_name=kv_paced rate=48000 channels=2 format=s16le" \
    </dev/null >/dev/null 2>&1 &
  KV_PULSE_PID=$!
  export PULSE_SERVER="unix:$KV_PULSE_DIR/native"
  local i
  for i in $(seq 1 100); do
    if HOME="$KV_PULSE_DIR/home" timeout 5 pactl info >/dev/null 2>&1; then
      HOME="$KV_PULSE_DIR/home" timeout 5 pactl set-default-sink kv_paced >/dev/null 2>&1
      return 0
    fi
    kill -0 "$KV_PULSE_PID" 2>/dev/null || break
    sleep 0.1
  done
  echo "pulse: the daemon did not start:" >&2
  tail -n 5 "$KV_PULSE_DIR/daemon.log" >&2 2>/dev/null
  kv_pulse_stop
  return 1
}

# kv_pulse_record FILE: records the sink's monitor (raw 16-bit stereo at 48000 Hz).
kv_pulse_record() {
  HOME="$KV_PULSE_DIR/home" parec -d kv_paced.monitor --format=s16le --rate=48000 --channels=2 --raw \
    --latency-msec=20 >"$1" 2>/dev/null &
  KV_PAREC_PID=$!
  sleep 0.5 # the recording runs before anything plays
}

kv_pulse_record_stop() {
  if [ -n "$KV_PAREC_PID" ]; then
    kill "$KV_PAREC_PID" 2>/dev/null || true
    wait "$KV_PAREC_PID" 2>/dev/null || true
  fi
  KV_PAREC_PID=""
}

kv_pulse_stop() {
  kv_pulse_record_stop
  if [ -n "$KV_PULSE_PID" ]; then
    kill "$KV_PULSE_PID" 2>/dev/null || true
    local i
    for i in $(seq 1 30); do
      kill -0 "$KV_PULSE_PID" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$KV_PULSE_PID" 2>/dev/null || true
    wait "$KV_PULSE_PID" 2>/dev/null || true
  fi
  KV_PULSE_PID=""
}
