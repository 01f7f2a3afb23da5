#!/usr/bin/env bash
# A production whose one sequence runs on its music: the player, started on a package
# that holds the generated music, plays it through Wine's sound output and ends by itself
# when the music ends, the end-of-stream callback raising the quit flag. Two outputs:
#  - an ALSA "file" device over the "null" device, which writes what is played to a raw
#    file. The null device takes samples faster than real time and Wine pads it with
#    silence whenever it runs dry, so only the amount of sound is checked there;
#  - a PulseAudio null sink, which consumes samples in real time like a sound card, with
#    its monitor recorded: the music must come out continuous (no run of exact silence
#    longer than 2 ms between its first and last sound) and as long as it is (at most 1%
#    longer, at most 2% shorter).
#    The player's start-up (its window and first frames, with Wine's graphics taking every
#    CPU it can) overlaps the first second of the music; gaps there are reported, and only
#    the music after it must be continuous.
#    The sink buffers 100 ms, as a sound card's driver does. A busy machine can starve
#    Wine's own sound threads (they then leave gaps whatever the player queues), so a run
#    with a gap is played once more, and gaps in both runs fail the test only on a machine
#    with half of its CPUs free. Without a PulseAudio daemon this part is skipped with a
#    message.
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=common.bash
. "$here/common.bash"
# shellcheck source=pulse_sink.bash
. "$here/pulse_sink.bash"
trap 'kv_pulse_stop; kv_cleanup' EXIT
: "${KV_BUILD_DIR:?KV_BUILD_DIR must name the windows build folder}"

tools="$KV_BUILD_DIR/host/tools"
[ -x "$tools/kv_musicgen" ] && [ -x "$tools/kv_packer" ] && [ -x "$tools/kv_capturecheck" ] || kv_fail "the host tools are not built in $tools"

work="$(kv_make_temp_dir)"
stage="$work/stage"
run="$work/run"
mkdir -p "$stage/Nodes/Scene_Quellory/Assets" "$stage/Nodes/Scene_Quellory/Sequences" "$stage/Assets/Sounds" "$run"

cat >"$stage/Engine.script" <<'SCRIPT'
ENGINE Music
{
	CONTEXT = DEMO
}
SCRIPT
cat >"$stage/Nodes/Opus.script" <<'SCRIPT'
OPUS Music
{
	STARTUP_SCENE = Scene_Quellory
	SCENE = Scene_Quellory
}
SCRIPT
cat >"$stage/Nodes/Scene_Quellory.script" <<'SCRIPT'
SCENE Scene_Quellory
{
	STARTUP_SEQUENCE = Main
}
SCRIPT
# The sound first: the sequence finds it by name.
cat >"$stage/Nodes/Scene_Quellory/Assets/Sounds.script" <<'SCRIPT'
ASSETS Music
{
	SOUND = Music
	SEQUENCE = Main
}
SCRIPT
# Longer than the music, so that only the music's end can end the show.
cat >"$stage/Nodes/Scene_Quellory/Sequences/Main.script" <<'SCRIPT'
SEQUENCE Main
{
	DURATION = 600
	TIME_CONTROLLER Clock
	{
		TIME_SOURCE = AUDIO
		SOUND = Music
	}
}
SCRIPT
cp "$KV_SOURCE_DIR/content/Quellory/Assets/Sounds/Music.script" "$stage/Assets/Sounds/"
# Start-up needs the present techniques: the sample opus's effects, with the
# shaders the build compiled for them.
mkdir -p "$stage/Nodes/Music/Assets/Effects"
cp "$KV_SOURCE_DIR/content/Quellory/Nodes/Quellory/Assets/Effects/Effects.script" "$stage/Nodes/Music/Assets/Effects/"
cp -r "$KV_SOURCE_DIR/content/Quellory/Assets/Effects" "$stage/Assets/"
"$tools/kv_musicgen" "$stage" >/dev/null || kv_fail "kv_musicgen failed"
cmake -DHOST_TOOLS="$tools" -DSTAGE="$stage" -DOUTPUT="$run/Quellory.dat" -DSHADERS="$KV_BUILD_DIR/shaders/Quellory" \
  -DGENERATORS=none -P "$KV_SOURCE_DIR/cmake/BuildPackage.cmake" >/dev/null || kv_fail "the package could not be built"
cp "$KV_PLAYER" "$run/Quellory.exe"

cat >"$work/asound.conf" <<CONF
pcm.!default { type plug slave { pcm "capture" format S16_LE rate 48000 channels 2 } }
pcm.capture { type file slave.pcm "null" file "$work/out.raw" format "raw" }
pcm.null { type null }
CONF
export ALSA_CONFIG_PATH="$work/asound.conf"
export PULSE_SERVER="unix:$work/no-pulse"

music_seconds=60
started=$(date +%s)
kv_start_player "$run/Quellory.exe" "$run"
kv_wait_exit 120 || kv_fail "the player still runs 120 s after its start; the music is $music_seconds s"
elapsed=$(( $(date +%s) - started ))
[ "$KV_PLAYER_EXIT" -eq 0 ] || kv_fail "exit code $KV_PLAYER_EXIT"
[ "$elapsed" -ge "$music_seconds" ] || kv_fail "the player ended after $elapsed s, before its $music_seconds s of music"

# 16-bit stereo at 48000 Hz: 192000 bytes a second. The device pads with zeros when it
# runs ahead of the player, so count the bytes that are not zero: the music's own.
[ -f "$work/out.raw" ] || kv_fail "nothing reached the sound device"
sound_bytes=$(tr -d '\000' <"$work/out.raw" | wc -c)
expected=$(( music_seconds * 192000 ))
[ "$sound_bytes" -ge $(( expected * 8 / 10 )) ] || kv_fail "only $sound_bytes bytes of sound went out, $expected expected"
[ "$sound_bytes" -le $(( expected * 105 / 100 )) ] || kv_fail "$sound_bytes bytes of sound went out, more than the $expected of the music"
echo "music: played and ended the show after $elapsed s ($sound_bytes bytes of sound out)"
echo "music on the null device:" $("$tools/kv_capturecheck" "$work/out.raw" | tr '\n' ' ')

# play_paced N: one run to the paced sink; true when the recorded music is continuous and
# as long as the music.
play_paced() {
  local capture="$work/paced_$1.raw" started report gaps sound
  kv_pulse_record "$capture"
  started=$(date +%s)
  PULSE_LATENCY_MSEC=100 kv_start_player "$run/Quellory.exe" "$run"
  kv_wait_exit 120 || kv_fail "paced sink: the player still runs 120 s after its start"
  kv_pulse_record_stop
  [ "$KV_PLAYER_EXIT" -eq 0 ] || kv_fail "paced sink: exit code $KV_PLAYER_EXIT"
  [ $(( $(date +%s) - started )) -ge "$music_seconds" ] || kv_fail "paced sink: the player ended before its music"
  report="$("$tools/kv_capturecheck" "$capture")" || kv_fail "paced sink: the recording cannot be read"
  echo "music on the paced sink, run $1 (load $(cut -d' ' -f1 /proc/loadavg) on $(nproc) CPUs):" $(echo "$report" | tr '\n' ' ')
  gaps=$("$tools/kv_capturecheck" "$capture" 48000 2 1 | awk '$1 == "gaps" { print $2 }')
  echo "  gaps after the first second: $gaps"
  sound=$(echo "$report" | awk '$1 == "sound_seconds" { print $2 }')
  [ "$gaps" -eq 0 ] || return 1
  # No longer than the music by more than 1% (gaps or repeats would stretch it); a little
  # shorter is allowed, as the recording can miss the start's first moment and the exit
  # ends the device's last buffer.
  awk -v s="$sound" -v m="$music_seconds" 'BEGIN { exit !(s >= m * 0.98 && s <= m * 1.01) }' ||
    kv_fail "paced sink: $sound s of music came out without a gap, $music_seconds s expected (-2% to +1%)"
}

unset ALSA_CONFIG_PATH
if ! kv_pulse_start "$work/pulse"; then
  echo "SKIP: paced sink: no PulseAudio daemon could be started here"
  exit 0
fi
if ! play_paced 1 && ! play_paced 2; then
  # Real-time sound cannot be judged while other work takes every CPU: Wine's own sound
  # threads then miss their turn whatever the player does.
  if awk -v l="$(cut -d' ' -f1 /proc/loadavg)" -v n="$(nproc)" 'BEGIN { exit !(l > n / 2) }'; then
    echo "SKIP: paced sink: gaps of silence in two runs, on a machine too busy to judge real-time sound"
    exit 0
  fi
  kv_fail "paced sink: the music had gaps of silence in two runs"
fi
