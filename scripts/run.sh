#!/usr/bin/env bash
# Installs what is missing, builds, and plays the sample production under Wine
# on the user's display (or a virtual Xvfb display when there is none).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" windows
# shellcheck source=display.sh
. "$root/scripts/display.sh"
kv_display_start
trap 'WINEPREFIX="$root/build/windows/wineprefix" wineserver -k 2>/dev/null || true; kv_display_stop' EXIT
cd "$root/build/windows/bin"
set +e
WINEPREFIX="$root/build/windows/wineprefix" "$root/scripts/wine-run" ./Quellory.exe
rc=$?
echo "Quellory.exe exited with code $rc"
exit $rc
