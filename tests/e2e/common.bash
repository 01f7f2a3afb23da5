# Shared by the end-to-end scripts (sourced; not a test of its own). Runs the player under the Wine
# wrapper in the background and gives every wait a bound, so that a hung
# player fails its test instead of hanging the run.
: "${KV_WINE:?KV_WINE must name the Wine wrapper}"
: "${KV_PLAYER:?KV_PLAYER must name Quellory.exe}"
: "${DISPLAY:?DISPLAY must name an X display}"

KV_TITLE="Quellory"
KV_PLAYER_PID=""
KV_PLAYER_EXIT=""
KV_TEMP_DIRS=()

kv_fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Ends the player this script started (by its id) and removes temp folders.
kv_cleanup() {
  if [ -n "$KV_PLAYER_PID" ] && kill -0 "$KV_PLAYER_PID" 2>/dev/null; then
    kill "$KV_PLAYER_PID" 2>/dev/null || true
    local i
    for i in $(seq 1 20); do
      kill -0 "$KV_PLAYER_PID" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$KV_PLAYER_PID" 2>/dev/null || true
    wait "$KV_PLAYER_PID" 2>/dev/null || true
  fi
  KV_PLAYER_PID=""
  local dir
  for dir in "${KV_TEMP_DIRS[@]}"; do
    if [ -n "${KV_E2E_KEEP:-}" ]; then echo "kept $dir" >&2; else rm -rf "$dir"; fi
  done
}
trap kv_cleanup EXIT
trap 'exit 130' INT TERM

kv_make_temp_dir() {
  local dir
  dir="$(mktemp -d "${TMPDIR:-/tmp}/kv_e2e.XXXXXX")"
  KV_TEMP_DIRS+=("$dir")
  echo "$dir"
}

# kv_start_player EXE [WORKING_DIR [STDERR_FILE]]: starts the player in the background; its
# standard error (where it says why start-up failed or nothing plays) goes to STDERR_FILE.
kv_start_player() {
  local exe="$1" dir="${2:-$(dirname "$1")}" errors="${3:-/dev/null}"
  (cd "$dir" && exec "$KV_WINE" "$exe") >/dev/null 2>"$errors" &
  KV_PLAYER_PID=$!
  KV_PLAYER_EXIT=""
}

# kv_wait_exit SECONDS: true once the player has ended (its code in
# KV_PLAYER_EXIT), false when it is still running after SECONDS.
kv_wait_exit() {
  local limit=$(( $1 * 10 )) i
  for i in $(seq 1 "$limit"); do
    if ! kill -0 "$KV_PLAYER_PID" 2>/dev/null; then
      wait "$KV_PLAYER_PID"
      KV_PLAYER_EXIT=$?
      KV_PLAYER_PID=""
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# kv_escape_and_expect_exit WINDOW SECONDS [LABEL]: presses Escape in the window and fails unless the
# player ends within SECONDS with exit code 0 (LABEL, when given, leads the messages).
kv_escape_and_expect_exit() {
  local lead="${3:+$3: }"
  xdotool key --window "$1" Escape 2>/dev/null
  kv_wait_exit "$2" || kv_fail "${lead}the player did not end within $2 s of Escape"
  [ "$KV_PLAYER_EXIT" -eq 0 ] || kv_fail "${lead}the player ended with code $KV_PLAYER_EXIT"
}

# kv_expect_dark_corners SHOT TOLERANCE: the four corner pixels of the 1920 x 1080 screenshot have no
# channel brighter than TOLERANCE.
kv_expect_dark_corners() {
  local point x y c
  for point in "0 0" "1919 0" "0 1079" "1919 1079"; do
    read -r x y <<<"$point"
    c="$(convert "$1" -crop "1x1+$x+$y" +repage -depth 8 -format '%[fx:int(255*max(r,max(g,b))+0.5)]' info:)"
    [ "$c" -le "$2" ] || kv_fail "corner $x,$y of shot $(basename "$1" .png | sed 's/^shot_//') is not the background ($c)"
  done
}

# The visible top-level windows named after the production.
kv_find_windows() {
  xdotool search --onlyvisible --name "^${KV_TITLE}\$" 2>/dev/null || true
}

# kv_wait_window SECONDS: prints the window id once the window is on screen.
kv_wait_window() {
  local limit=$(( $1 * 10 )) i ids
  for i in $(seq 1 "$limit"); do
    ids="$(kv_find_windows)"
    if [ -n "$ids" ]; then
      echo "$ids" | head -n 1
      return 0
    fi
    if ! kill -0 "$KV_PLAYER_PID" 2>/dev/null; then
      return 1
    fi
    sleep 0.1
  done
  return 1
}

# The number of visible windows on the display, whoever made them.
kv_count_visible_windows() {
  xdotool search --onlyvisible --name '' 2>/dev/null | wc -l
}

# kv_expect_stderr NAME FILE TEXT: the player's standard error holds the line starting with TEXT
# (fixed text, not a pattern).
kv_expect_stderr() {
  local name="$1" file="$2" text="$3"
  grep -qF -- "$text" "$file" || kv_fail "$name: standard error lacks \"$text\"; it holds: $(tr -d '\r' <"$file" | head -c 2000)"
}

# kv_pack_sample_section WORK SECTIONS TRACK...: packs the sample into WORK/bin/Quellory.dat, with the
# player beside it, under a Main.script of its own: 60 s on the music, the SECTION entities given as
# text (may be empty), and only the music's track and the tracks named, so that the canvas is black
# around what a test looks at.
kv_pack_sample_section() {
  local work="$1" sections="$2" stage="$1/stage" tracks="" track
  shift 2
  : "${KV_BUILD_DIR:?KV_BUILD_DIR must name the windows build folder}"
  : "${KV_SOURCE_DIR:?KV_SOURCE_DIR must name the source folder}"
  for track in Track_Music "$@"; do tracks+=$'\t\t'"TRACK = $track"$'\n'; done
  mkdir -p "$work/bin"
  cp -r "$KV_SOURCE_DIR/content/Quellory" "$stage"
  cat >"$stage/Nodes/Scene_Quellory/Sequences/Main.script" <<SCRIPT
SEQUENCE Main
{
	DURATION = 60
	TIME_CONTROLLER Clock
	{
		TIME_SOURCE = AUDIO
		SOUND = Music
		DURATION = 60
	}
${sections}	TRACKS Files
	{
${tracks}	}
}
SCRIPT
  cmake -DHOST_TOOLS="$KV_BUILD_DIR/host/tools" -DSTAGE="$stage" -DOUTPUT="$work/bin/Quellory.dat" \
    -DSHADERS="$KV_BUILD_DIR/shaders/Quellory" -P "$KV_SOURCE_DIR/cmake/BuildPackage.cmake" >/dev/null ||
    kv_fail "the sample with only $* could not be packed"
  cp "$KV_PLAYER" "$work/bin/Quellory.exe"
}
