#!/usr/bin/env bash
# Installs what is missing, builds both targets and runs every test:
# native unit tests (ASan+UBSan), fuzz replay, Windows unit tests and end-to-end tests under Wine and Xvfb.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" native windows

status=0
ctest --preset native -j "$(nproc)" || status=1

if [ -x "$root/scripts/fuzz.sh" ]; then
  "$root/scripts/fuzz.sh" 10 1 || status=1
fi

# shellcheck source=display.sh
. "$root/scripts/display.sh"
kv_display_start
kv_stop_all() { WINEPREFIX="$root/build/windows/wineprefix" wineserver -k 2>/dev/null || true; kv_display_stop; }
trap kv_stop_all EXIT
ctest --preset windows || status=1
exit $status
