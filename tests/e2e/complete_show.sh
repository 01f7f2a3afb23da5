#!/usr/bin/env bash
# The complete sample show, as built into Quellory.dat, plays to its end on its
# music (a paced sound sink, or the system clock when no sound daemon can run),
# ends by itself with exit code 0, and at chosen times the screen shows what the
# section playing then should show. Screenshots are taken every half second
# from the moment the window appears; each check uses the shot nearest its show
# time and lies at least a second inside its blocks. The canvas (1280 x 720) fills
# the 1920 x 1080 screen.
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=common.bash
. "$here/common.bash"
# shellcheck source=pulse_sink.bash
. "$here/pulse_sink.bash"
trap 'kv_pulse_stop; kv_cleanup' EXIT

SHOW=60          # seconds
MARGIN=20        # seconds the player may take beyond its show to end
TOLERANCE=12     # per channel, for exact colours
DARK=24          # a channel at most this bright counts as black

work="$(kv_make_temp_dir)"
package="$(dirname "$KV_PLAYER")/Quellory.dat"
[ -s "$package" ] || kv_fail "the sample package $package is missing"
mkdir -p "$work/bin"
cp "$KV_PLAYER" "$work/bin/Quellory.exe"
cp "$package" "$work/bin/Quellory.dat"

if kv_pulse_start "$work/pulse"; then
  echo "playing on a paced sound sink"
else
  echo "no sound daemon: the show runs on the system clock"
  export PULSE_SERVER="unix:$work/no-pulse"
fi

kv_start_player "$work/bin/Quellory.exe" "$work/bin" "$work/stderr.log"
kv_wait_window 90 >/dev/null || kv_fail "no window named ${KV_TITLE} appeared"
start=$(date +%s.%N)

n=0
while kill -0 "$KV_PLAYER_PID" 2>/dev/null && [ "$n" -lt $(( (SHOW + MARGIN) * 2 )) ]; do
  t=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }')
  import -display "$DISPLAY" -window root "$work/shot_$n.png" 2>/dev/null && echo "$n $t" >>"$work/times"
  n=$((n + 1))
  sleep 0.5
done
kv_wait_exit "$MARGIN" || kv_fail "the player still runs $MARGIN s after the last screenshot"
elapsed=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
[ "$KV_PLAYER_EXIT" -eq 0 ] || kv_fail "exit code $KV_PLAYER_EXIT; standard error: $(tr -d '\r' <"$work/stderr.log" | head -c 2000)"
awk -v e="$elapsed" -v s="$SHOW" 'BEGIN { exit !(e >= s - 2) }' || kv_fail "the show ended after $elapsed s, before its $SHOW s"
echo "the show ended by itself with code 0 after $elapsed s"
# The sample loads and plays without a word: besides the frame count at the end
# (and what Wine or ALSA themselves may print), its standard error is empty.
said="$(tr -d '\r' <"$work/stderr.log" | grep -v -E '^(Presented [0-9]+ frames in |ALSA lib |[0-9a-f]{4}:(fixme|err|warn|trace):|wine: )' || true)"
[ -z "$said" ] || kv_fail "the sample production said: $(head -c 2000 <<<"$said")"

pixel() {
  convert "$1" -crop "1x1+$2+$3" +repage -depth 8 -format '%[fx:int(255*r+0.5)] %[fx:int(255*g+0.5)] %[fx:int(255*b+0.5)]' info:
}

# The show's clock starts when its music does, which on a sound device can be
# seconds after the window appears, and follows the music, which a busy machine
# can slow. Four changes of picture anchor show time to window time: the Body's
# backdrop appears at 4 s (its top-left quarter (147, 12, 5)), the Interlude's
# bars at 20 s (that pixel turns black), the painted pinwheel at 44 s (its
# white and black sectors) and the closing's backdrop at 52 s. Each change lies
# between the last shot without it and the first with it: the middle of the two
# is within half a shot's spacing of the change. Between two anchors, window
# time is interpolated; before the first and after the last, it follows the
# slope from the first anchor to the last. No check is extrapolated far, so
# an anchor's error does not grow; each lies at least a second from any change
# of what it looks at, more than half the spacing of shots on a busy machine.
is_colour() { # FILE X Y R G B
  local r g b
  read -r r g b <<<"$(pixel "$1" "$2" "$3")"
  awk -v r="$r" -v g="$g" -v b="$b" -v er="$4" -v eg="$5" -v eb="$6" -v t="$TOLERANCE" \
    'function d(a, c) { return a > c ? a - c : c - a } BEGIN { exit !(d(r, er) <= t && d(g, eg) <= t && d(b, eb) <= t) }'
}
brightest() { # FILE X Y
  local r g b
  read -r r g b <<<"$(pixel "$1" "$2" "$3")"
  echo $(( r > g ? (r > b ? r : b) : (g > b ? g : b) ))
}
backdrop() { is_colour "$1" 480 270 147 12 5; }
interlude_bar() { is_colour "$1" 480 40 0 0 0; }
pinwheel() {
  [ "$(brightest "$1" 576 696)" -ge 200 ] && [ "$(brightest "$1" 576 456)" -ge 200 ] &&
    [ "$(brightest "$1" 636 680)" -le "$DARK" ] && [ "$(brightest "$1" 696 576)" -le "$DARK" ]
}
# change EARLIEST TEST: the window time of the change to TEST's picture, from the
# shots at EARLIEST or later (the shot before the first that passes counts too).
change() {
  local earliest="$1" test="$2" previous="" i t
  while read -r i t; do
    if awk -v t="$t" -v e="$earliest" 'BEGIN { exit !(t >= e) }' && "$test" "$work/shot_$i.png"; then
      awk -v a="${previous:-$t}" -v b="$t" 'BEGIN { print (a + b) / 2 }'
      return 0
    fi
    previous="$t"
  done <"$work/times"
  return 1
}
t4="$(change 0 backdrop)" || kv_fail "no screenshot shows the Body's backdrop"
t20="$(change "$(awk -v a="$t4" 'BEGIN { print a + 12 }')" interlude_bar)" || kv_fail "no screenshot shows the Interlude's bars after the Body"
t44="$(change "$(awk -v a="$t20" 'BEGIN { print a + 20 }')" pinwheel)" || kv_fail "no screenshot shows the pinwheel after the Interlude"
t52="$(change "$(awk -v a="$t44" 'BEGIN { print a + 4 }')" backdrop)" || kv_fail "no screenshot shows the closing's backdrop after the pinwheel"
anchors="4 $t4 20 $t20 44 $t44 52 $t52"
echo "window time at show time 4, 20, 44, 52 s: $t4, $t20, $t44, $t52 s"

# window T: the window time of T seconds of show time.
window() {
  awk -v t="$1" -v list="$anchors" 'BEGIN {
    n = split(list, a, " ") / 2
    for (i = 1; i <= n; ++i) { s[i] = a[2 * i - 1]; w[i] = a[2 * i] }
    slope = (w[n] - w[1]) / (s[n] - s[1])
    if (t <= s[1]) { print w[1] + (t - s[1]) * slope; exit }
    if (t >= s[n]) { print w[n] + (t - s[n]) * slope; exit }
    for (i = 1; i < n; ++i)
      if (t <= s[i + 1]) { print w[i] + (t - s[i]) * (w[i + 1] - w[i]) / (s[i + 1] - s[i]); exit }
  }'
}

# shot T: the screenshot taken nearest T seconds of show time.
shot() {
  local i
  i=$(awk -v want="$(window "$1")" '{ d = $2 - want; if (d < 0) d = -d; if (best == "" || d < bd) { best = $1; bd = d } } END { if (bd <= 1.0) print best }' "$work/times")
  [ -n "$i" ] || kv_fail "no screenshot near $1 s"
  echo "$work/shot_$i.png"
}

# The checks, one per line: TIME KIND ARGUMENTS LABEL...
#   colour X Y R G B   the pixel is that colour (within TOLERANCE)
#   black X Y          the pixel is black
#   grey X Y           the pixel is a grey that is not black
#   bright X Y         the pixel's brightest channel is at least 200
#   warm X Y W H SHARE at least SHARE of the region has red above blue by more than 80
#   match X Y W H SHARE EXPR   at least SHARE of the region passes the fx expression EXPR (no spaces)
#   lit X Y W H SHARE  at least SHARE of the region is brighter than black
#   differ T2 X Y W H PIXELS   the region differs between this shot and the one at T2 in more than PIXELS pixels
check() {
  local t="$1" kind="$2" file r g b
  shift 2
  file="$(shot "$t")"
  case "$kind" in
  colour)
    read -r r g b <<<"$(pixel "$file" "$1" "$2")"
    awk -v r="$r" -v g="$g" -v b="$b" -v er="$3" -v eg="$4" -v eb="$5" -v t="$TOLERANCE" \
      'function d(a, c) { return a > c ? a - c : c - a } BEGIN { exit !(d(r, er) <= t && d(g, eg) <= t && d(b, eb) <= t) }' ||
      kv_fail "$t s, ${*:6}: pixel $1,$2 is ($r, $g, $b), expected ($3, $4, $5)"
    ;;
  black)
    read -r r g b <<<"$(pixel "$file" "$1" "$2")"
    [ "$r" -le "$DARK" ] && [ "$g" -le "$DARK" ] && [ "$b" -le "$DARK" ] ||
      kv_fail "$t s, ${*:3}: pixel $1,$2 is ($r, $g, $b), expected black"
    ;;
  grey)
    read -r r g b <<<"$(pixel "$file" "$1" "$2")"
    awk -v r="$r" -v g="$g" -v b="$b" -v k="$DARK" \
      'function d(a, c) { return a > c ? a - c : c - a } BEGIN { exit !(d(r, g) <= 6 && d(g, b) <= 6 && r > k) }' ||
      kv_fail "$t s, ${*:3}: pixel $1,$2 is ($r, $g, $b), expected a grey"
    ;;
  bright)
    read -r r g b <<<"$(pixel "$file" "$1" "$2")"
    [ "$r" -ge 200 ] || [ "$g" -ge 200 ] || [ "$b" -ge 200 ] ||
      kv_fail "$t s, ${*:3}: pixel $1,$2 is ($r, $g, $b), expected a bright one"
    ;;
  warm)
    local share
    share="$(convert "$file" -crop "${3}x${4}+$1+$2" +repage -fx 'r - b > 80 / 255' -format '%[fx:mean]' info:)"
    awk -v s="$share" -v m="$5" 'BEGIN { exit !(s >= m) }' ||
      kv_fail "$t s, ${*:6}: $share of region ${3}x${4}+$1+$2 is warm, expected at least $5"
    ;;
  match)
    local share
    share="$(convert "$file" -crop "${3}x${4}+$1+$2" +repage -resize 25% -fx "$6" -format '%[fx:mean]' info:)"
    awk -v s="$share" -v m="$5" 'BEGIN { exit !(s >= m) }' ||
      kv_fail "$t s, ${*:7}: $share of region ${3}x${4}+$1+$2 passes $6, expected at least $5"
    ;;
  lit)
    local share
    share="$(convert "$file" -crop "${3}x${4}+$1+$2" +repage -separate -evaluate-sequence max \
      -threshold "$(( DARK * 100 / 255 ))%" -format '%[fx:mean]' info:)"
    awk -v s="$share" -v m="$5" 'BEGIN { exit !(s >= m) }' ||
      kv_fail "$t s, ${*:6}: $share of region ${3}x${4}+$1+$2 is lit, expected at least $5"
    ;;
  differ)
    local other diff
    other="$(shot "$1")"
    convert "$file" -crop "${4}x${5}+$2+$3" +repage "$work/a.png"
    convert "$other" -crop "${4}x${5}+$2+$3" +repage "$work/b.png"
    diff="$(compare -metric AE -fuzz 10% "$work/a.png" "$work/b.png" null: 2>&1 || true)"
    awk -v d="$diff" -v m="$6" 'BEGIN { exit !(d + 0 > m) }' ||
      kv_fail "$t s, ${*:7}: region ${4}x${5}+$2+$3 differs from the shot at $1 s in $diff pixels, expected more than $6"
    ;;
  *) kv_fail "unknown check $kind" ;;
  esac
  echo "$t s: $kind ${*} ok"
}

while read -r line; do
  case "$line" in '' | '#'*) continue ;; esac
  # shellcheck disable=SC2086
  check $line
done <<'CHECKS'
# Opening (0-4 s, letterboxed): the title between black bars.
2.9 black 960 40 opening bar
2.9 black 960 1040 opening bar
2.9 lit 0 135 1920 810 0.05 opening title
# Body: the backdrop's quarters around its white disc.
5.0 colour 480 270 147 12 5 backdrop top left
5.0 colour 1440 810 202 147 12 backdrop bottom right
5.0 colour 960 540 255 255 255 backdrop disc
# The 3D shapes over the negative backdrop, then over the grey one.
8.5 colour 480 270 108 243 250 negative top left
11.5 grey 1440 810 grey backdrop
13.0 differ 11.0 0 0 1920 1080 20000 the camera cuts between the shapes
# Interlude (20-24 s, letterboxed).
22.0 black 960 40 interlude bar
22.0 black 960 1040 interlude bar
# Particles: the bursting sponge, the worm and the sparks fill the middle, and
# move; from 28 s to 32 s under motion blur.
26.0 lit 480 180 960 720 0.3 particles
30.0 lit 0 0 1920 1080 0.15 particles under motion blur
30.0 differ 27.0 480 180 960 720 20000 the particles move
# Sprites: the walking figure (orange) above its caption (cyan); the figure
# walks and the caption changes on the bar at 40 s.
36.0 match 0 230 1920 310 0.004 r>0.3&&g<0.6*r&&b<0.3*r the walking figure
36.0 match 0 650 1920 170 0.004 b>0.3&&r<0.4*b&&g>0.4*b the caption
42.0 match 0 230 1920 310 0.004 r>0.3&&g<0.6*r&&b<0.3*r the walking figure
42.0 differ 36.0 0 650 1920 170 5000 the caption changes
42.0 differ 36.0 0 230 1920 310 5000 the figure walks
# Procedural: the painted pinwheel over the canvas, then the lit, textured sponge
# (its amber discs) turning, cut to the rippled one on the bar.
45.0 bright 576 696 pinwheel white sector
45.0 bright 576 456 pinwheel white sector
45.0 black 636 680 pinwheel black sector
45.0 black 696 576 pinwheel black sector
47.0 lit 480 180 960 720 0.12 plain sponge
50.0 lit 480 180 960 720 0.12 rippled sponge
50.0 warm 480 180 960 720 0.01 the sponge's painted discs
51.0 differ 47.0 480 180 960 720 20000 the sponge turns and ripples
# Closing (52-60 s, letterboxed): the backdrop between the bars, and its cube
# knocked by the triggers at 55 s and 57.5 s.
53.5 black 960 40 closing bar
53.5 black 960 1040 closing bar
53.5 colour 480 270 147 12 5 closing backdrop
58.5 black 960 40 closing bar
58.5 black 960 1040 closing bar
58.5 differ 53.5 500 250 900 600 5000 the closing's cube knocked by its triggers
CHECKS
echo "PASS"
