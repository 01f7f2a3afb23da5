#!/usr/bin/env bash
# A production whose one sequence runs on its music: the player, started on a package
# that holds the generated music, plays it through Wine's sound output (an ALSA "file"
# device over the "null" device, which writes what is played to a raw file) and ends by
# itself when the music ends, the end-of-stream callback raising the quit flag.
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=common.bash
. "$here/common.bash"
: "${KV_BUILD_DIR:?KV_BUILD_DIR must name the windows build folder}"

tools="$KV_BUILD_DIR/host/tools"
[ -x "$tools/kv_musicgen" ] && [ -x "$tools/kv_packer" ] || kv_fail "the host tools are not built in $tools"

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
"$tools/kv_musicgen" "$stage" >/dev/null || kv_fail "kv_musicgen failed"
kv_stage_present "$stage" Music || kv_fail "the Present effect could not be staged"
"$tools/kv_packer" "$stage" "$run/Quellory.dat" >/dev/null || kv_fail "kv_packer failed"
cp "$KV_PLAYER" "$run/Quellory.exe"

cat >"$work/asound.conf" <<CONF
pcm.!default { type plug slave { pcm "capture" format S16_LE rate 48000 channels 2 } }
pcm.capture { type file slave.pcm "null" file "$work/out.raw" format "raw" }
pcm.null { type null }
CONF
export ALSA_CONFIG_PATH="$work/asound.conf"
export PULSE_SERVER="unix:$work/no-pulse"

music_seconds=24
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
