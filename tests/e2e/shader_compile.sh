#!/usr/bin/env bash
# The build's shader compiler (kv_shadercompile.exe under Wine, without an X display): the blobs it writes for
# good sources, and the errors that stop the build for broken ones.
set -u
: "${KV_WINE:?KV_WINE must name the Wine wrapper}"
: "${KV_BUILD_DIR:?KV_BUILD_DIR must name the windows build folder}"
tool="$KV_BUILD_DIR/tools/kv_shadercompile.exe"
[ -f "$tool" ] || { echo "FAIL: $tool was not built" >&2; exit 1; }
work="$(mktemp -d "${TMPDIR:-/tmp}/kv_shaders.XXXXXX")"
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# As the build runs it: no display, the build tools' own prefix (a display-less session in the tests' prefix
# would leave the next tests unable to open windows).
compile() {
  env -u DISPLAY WINEPREFIX="$KV_BUILD_DIR/wineprefix-tools" "$KV_WINE" "$tool" "$work/$1" "$work/$2" >"$work/out.txt" 2>&1 </dev/null
}

u32() { od -An -tu4 -j "$2" -N4 "$1" | tr -d ' '; }

# The .cso is the bytecode's length, then the bytecode ("DXBC" first).
check_cso() {
  local cso="$work/$1" size length
  [ -f "$cso" ] || { fail "$1 was not written"; return; }
  size=$(stat -c %s "$cso")
  length=$(u32 "$cso" 0)
  [ "$length" -eq $((size - 4)) ] || fail "$1: length field $length, file holds $((size - 4)) bytes"
  [ "$(dd if="$cso" bs=1 skip=4 count=4 2>/dev/null)" = "DXBC" ] || fail "$1: no DXBC bytecode after the length"
}

# expect_il FILE "NAME index format slot offset class step" ...: the .il holds exactly these elements.
expect_il() {
  local il="$work/$1" expected actual="" offset=4 count i length name values
  shift
  [ -f "$il" ] || { fail "$il was not written"; return; }
  count=$(u32 "$il" 0)
  for ((i = 0; i < count; i++)); do
    length=$(u32 "$il" $offset)
    name=$(dd if="$il" bs=1 skip=$((offset + 4)) count="$length" 2>/dev/null)
    offset=$((offset + 4 + length))
    values=$(od -An -tu4 -j $offset -N24 "$il" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//')
    offset=$((offset + 24))
    actual+="$name $values;"
  done
  expected="$(printf '%s;' "$@")"
  [ "$actual" = "$expected" ] || fail "$(basename "$il"): elements '$actual', expected '$expected'"
  [ "$offset" -eq "$(stat -c %s "$il")" ] || fail "$(basename "$il"): bytes left after the last element"
}

cat >"$work/Common.hlsli" <<'HLSL'
#define KV_PASS(v) (v)
HLSL

# Reflected elements: system values left out, 32-bit formats packed in slot 0.
cat >"$work/Reflected.hlsl" <<'HLSL'
// profile: vs_4_0
#include "Common.hlsli"
struct SIn { float3 p : POSITION; float2 uv : TEXCOORD1; uint id : SV_VertexID; float4 w : BLENDWEIGHT; };
struct SOut { float4 p : SV_Position; float2 uv : TEXCOORD0; };
SOut main(SIn i) { SOut o; o.p = KV_PASS(float4(i.p, 1.0) * i.w); o.uv = i.uv; return o; }
HLSL
if compile Reflected.hlsl reflected.cso; then
  check_cso reflected.cso
  expect_il reflected.il "POSITION 0 6 0 0 0 0" "TEXCOORD 1 16 0 12 0 0" "BLENDWEIGHT 0 2 0 20 0 0"
else
  fail "Reflected.hlsl did not compile: $(cat "$work/out.txt")"
fi

# Listed elements replace the reflected ones (a packed colour, per-instance data in slot 1).
cat >"$work/Listed.hlsl" <<'HLSL'
// profile: vs_5_0
// element: POSITION 0 R32G32B32_FLOAT 0 0 0 0
// element: COLOR 0 B8G8R8A8_UNORM 0 12 0 0
// element: TEXCOORD 4 2 1 append 1 1
float4 main(float3 p : POSITION, float4 c : COLOR, float4 t : TEXCOORD4) : SV_Position { return float4(p, 1.0) * c + t; }
HLSL
if compile Listed.hlsl listed.cso; then
  check_cso listed.cso
  expect_il listed.il "POSITION 0 6 0 0 0 0" "COLOR 0 87 0 12 0 0" "TEXCOORD 4 2 1 4294967295 1 1"
else
  fail "Listed.hlsl did not compile: $(cat "$work/out.txt")"
fi

# A pixel shader gets no .il, and a stale one of the same stem goes.
cat >"$work/Pixel.hlsl" <<'HLSL'
// profile: ps_4_0
float4 main(float4 p : SV_Position) : SV_Target { return float4(1.0, 0.5, 0.25, 1.0); }
HLSL
echo stale >"$work/pixel.il"
if compile Pixel.hlsl pixel.cso; then
  check_cso pixel.cso
  [ ! -e "$work/pixel.il" ] || fail "a pixel shader left an .il file"
else
  fail "Pixel.hlsl did not compile: $(cat "$work/out.txt")"
fi

# Broken sources: a non-zero exit, a message naming the file (and the line where the compiler gives one), and
# no blob left behind. Rows: source name, source text, text the message must hold.
broken_case() {
  local name="$1" text="$2" expected="$3" stem
  stem="$(echo "${name%.hlsl}" | tr 'A-Z' 'a-z')"
  printf '%s' "$text" >"$work/$name"
  echo stale >"$work/$stem.cso"
  if compile "$name" "$stem.cso"; then
    fail "$name compiled"
  else
    grep -qF -- "$expected" "$work/out.txt" || fail "$name: the message lacks '$expected': $(cat "$work/out.txt")"
    [ ! -e "$work/$stem.cso" ] || fail "$name left a .cso behind"
  fi
}
broken_case "Syntax.hlsl" $'// profile: ps_4_0\nfloat4 main() : SV_Target\n{\n    return float4(1, 2, 3);\n}\n' "Syntax.hlsl:4"
broken_case "NoProfile.hlsl" $'float4 main() : SV_Target { return 1; }\n' "NoProfile.hlsl(1): error: the first line must name the profile"
broken_case "BadProfile.hlsl" $'// profile: vs_9_9\nfloat4 main() : SV_Position { return 1; }\n' "BadProfile.hlsl(1)"
broken_case "NoHeader.hlsl" $'// profile: ps_4_0\n#include "Missing.hlsli"\nfloat4 main() : SV_Target { return 1; }\n' "NoHeader.hlsl"
broken_case "BadElement.hlsl" $'// profile: vs_4_0\n// element: POSITION 0 NOT_A_FORMAT 0 0 0 0\nfloat4 main(float3 p : POSITION) : SV_Position { return float4(p, 1.0); }\n' "BadElement.hlsl(2): error: element line"

[ "$failures" -eq 0 ] || exit 1
echo "shader compiler: blobs and errors as expected"
