#!/usr/bin/env bash
# Puts Debian's zstd source package, unpacked, at the given folder (default build/third_party/zstd),
# for the cross build of the Windows player; the host build uses libzstd-dev. The sources come from
# the deb-src lines of the machine's own Debian suites (added here when there are none). Nothing of
# them is committed: the folder lies in the build tree. Does nothing when the sources are there.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dest="${1:-$root/build/third_party/zstd}"

if [ -f "$dest/lib/zstd.h" ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

has_deb_src() {
  grep -Eqs '^deb-src |^Types:.*deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources
}

if ! has_deb_src; then
  echo "zstd-source: adding deb-src lines for the Debian suites of this machine"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types:.*$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      $SUDO tee /etc/apt/sources.list.d/korvane-deb-src.sources >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      $SUDO tee /etc/apt/sources.list.d/korvane-deb-src.list >/dev/null
  else
    echo "zstd-source: no Debian apt sources found" >&2
    exit 1
  fi
  $SUDO apt-get update -qq
fi

if ! command -v dpkg-source >/dev/null; then
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends dpkg-dev >/dev/null
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/kv-zstd-src.XXXXXX")"
trap 'rm -rf "$work"' EXIT
# The newest version first; a mirror may list a version whose files it does not carry (a security
# update), so each listed version is tried in turn.
mapfile -t versions < <(apt-cache showsrc zstd 2>/dev/null | sed -n 's/^Version: //p' | sort -rV | uniq)
if [ ${#versions[@]} -eq 0 ]; then
  $SUDO apt-get update -qq
  mapfile -t versions < <(apt-cache showsrc zstd 2>/dev/null | sed -n 's/^Version: //p' | sort -rV | uniq)
fi
unpacked=""
for version in "${versions[@]}"; do
  rm -rf "${work:?}"/*
  if (cd "$work" && apt-get source -qq "zstd=$version" >/dev/null 2>&1); then
    unpacked="$(find "$work" -mindepth 1 -maxdepth 1 -type d -name '*zstd-*' | head -n 1)"
    [ -n "$unpacked" ] && [ -f "$unpacked/lib/zstd.h" ] && break
    unpacked=""
  fi
done
if [ -z "$unpacked" ]; then
  echo "zstd-source: apt-get source zstd failed for every listed version (${versions[*]:-none})" >&2
  exit 1
fi
mkdir -p "$(dirname "$dest")"
rm -rf "$dest"
mv "$unpacked" "$dest"
echo "zstd-source: $(basename "$unpacked") in $dest"
