#!/usr/bin/env bash
# A short show on its music ends by itself, every time. A 2-second production in the
# sample's shape (the sequence runs on the music's position and lasts as long as the
# music; a sound block plays the same music from start to end, so that the block's stop
# and the music's end meet in one frame) is played RUNS times in a row through Wine's
# sound output (an ALSA "file" device over the "null" device). Each run must end by
# itself with code 0, neither before the music's length nor more than a margin after it.
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=common.bash
. "$here/common.bash"
: "${KV_BUILD_DIR:?KV_BUILD_DIR must name the windows build folder}"
: "${KV_SOURCE_DIR:?KV_SOURCE_DIR must name the source folder}"

RUNS=10
SECONDS_OF_MUSIC=2
MARGIN=15 # Wine's start (about 3 s) and shutdown on a busy machine

tools="$KV_BUILD_DIR/host/tools"
[ -x "$tools/kv_musicgen" ] && [ -x "$tools/kv_packer" ] || kv_fail "the host tools are not built in $tools"

work="$(kv_make_temp_dir)"
stage="$work/stage"
run="$work/run"
mkdir -p "$run"
cp -r "$KV_SOURCE_DIR/content/Quellory" "$stage"
sequences="$stage/Nodes/Scene_Quellory/Sequences"
rm -f "$sequences"/*.script
cat >"$sequences/Main.script" <<SCRIPT
SEQUENCE Main
{
	DURATION = $SECONDS_OF_MUSIC
	TIME_CONTROLLER Clock
	{
		TIME_SOURCE = AUDIO
		SOUND = Music
		DURATION = $SECONDS_OF_MUSIC
	}
	TRACKS Files
	{
		TRACK = Track_Music
	}
}
SCRIPT
cat >"$sequences/Track_Music.script" <<SCRIPT
sequence_track Track_Music
{
	DISPLAY_NAME = Music
	sequence_block Song
	{
		TIME = 0
		DURATION = $SECONDS_OF_MUSIC
		CONTENT Play
		{
			NAME = Music
			TYPE = SOUND
		}
	}
}
SCRIPT
"$tools/kv_musicgen" "$stage" "$SECONDS_OF_MUSIC" >/dev/null || kv_fail "kv_musicgen failed"
"$tools/kv_packer" "$stage" "$run/Quellory.dat" >/dev/null || kv_fail "kv_packer failed"
cp "$KV_PLAYER" "$run/Quellory.exe"

cat >"$work/asound.conf" <<CONF
pcm.!default { type plug slave { pcm "capture" format S16_LE rate 48000 channels 2 } }
pcm.capture { type file slave.pcm "null" file "$work/out.raw" format "raw" }
pcm.null { type null }
CONF
export ALSA_CONFIG_PATH="$work/asound.conf"
export PULSE_SERVER="unix:$work/no-pulse"

times=()
for i in $(seq 1 "$RUNS"); do
  rm -f "$work/out.raw"
  started=$(date +%s.%N)
  kv_start_player "$run/Quellory.exe" "$run"
  kv_wait_exit $((SECONDS_OF_MUSIC + MARGIN)) ||
    kv_fail "run $i of $RUNS: still running $((SECONDS_OF_MUSIC + MARGIN)) s after its start; the show is $SECONDS_OF_MUSIC s"
  elapsed=$(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
  [ "$KV_PLAYER_EXIT" -eq 0 ] || kv_fail "run $i of $RUNS: exit code $KV_PLAYER_EXIT"
  awk -v e="$elapsed" -v s="$SECONDS_OF_MUSIC" 'BEGIN { exit !(e >= s) }' ||
    kv_fail "run $i of $RUNS: ended after $elapsed s, before its $SECONDS_OF_MUSIC s of music"
  [ -s "$work/out.raw" ] || kv_fail "run $i of $RUNS: nothing reached the sound device"
  times+=("$elapsed")
done
echo "music ends: $RUNS runs of a $SECONDS_OF_MUSIC s show ended by themselves after ${times[*]} s"
