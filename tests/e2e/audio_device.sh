#!/usr/bin/env bash
# The Windows sound path with and without a sound device. The audio device tests of the
# Windows test exe run twice under Wine:
#  - with an ALSA "file" device over the "null" device as the default output (fixed to
#    16-bit, 48000 Hz, stereo), so that what is played lands in a raw file the tests read;
#  - with no ALSA device at all, where starting audio must fail and the engine must fall
#    back to the performance counter.
# PulseAudio is pointed nowhere, so Wine's sound goes through ALSA in both runs.
set -u
: "${KV_WINE:?KV_WINE must name the Wine wrapper}"
: "${KV_BUILD_DIR:?KV_BUILD_DIR must name the windows build folder}"

exe="$KV_BUILD_DIR/kv_tests_windows.exe"
[ -f "$exe" ] || { echo "FAIL: $exe is not built" >&2; exit 1; }

tmp="$(mktemp -d "${TMPDIR:-/tmp}/kv_audio.XXXXXX")"
trap 'rm -rf "$tmp"' EXIT

cat >"$tmp/device.conf" <<CONF
pcm.!default { type plug slave { pcm "capture" format S16_LE rate 48000 channels 2 } }
pcm.capture { type file slave.pcm "null" file "$tmp/out.raw" format "raw" }
pcm.null { type null }
CONF
: >"$tmp/none.conf"

# run_case NAME CONFIG EXPECT: the device tests under that ALSA configuration, bounded in time.
run_case() {
  local name="$1" config="$2" expect="$3" log="$tmp/$1.log"
  timeout -k 10 240 env ALSA_CONFIG_PATH="$config" PULSE_SERVER="unix:$tmp/no-pulse" \
    KV_AUDIO_EXPECT="$expect" KV_AUDIO_CAPTURE="$tmp/out.raw" \
    "$KV_WINE" "$exe" --gtest_filter='WaveOutDeviceTest.*' --gtest_color=no >"$log" 2>&1
  local rc=$?
  grep -E '^\[ *(OK|FAILED|SKIPPED) *\]|Failure|Expected|actual|Which is' "$log" | sed "s/^/$name: /"
  if [ $rc -ne 0 ]; then
    echo "FAIL: $name: exit code $rc" >&2
    tail -n 40 "$log" >&2
    exit 1
  fi
  grep -q '^\[  PASSED  \] 3 tests' "$log" || [ "$expect" = none ] || { echo "FAIL: $name: not every test passed" >&2; exit 1; }
}

run_case "with a device" "$tmp/device.conf" device
[ -s "$tmp/out.raw" ] || { echo "FAIL: nothing was written to the sound device" >&2; exit 1; }
run_case "without a device" "$tmp/none.conf" none
echo "audio device: both paths pass"
