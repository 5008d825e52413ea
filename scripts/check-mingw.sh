#!/usr/bin/env bash
# Builds velluto.p for the host's own platform (32-bit Windows) and checks what it exports and
# imports: the data object _mod_descrip at ordinal 1 and nothing else, and no runtime DLL
# beyond the system's. Where wine is installed (always in CI), it then runs the cross-platform
# driver against both modules and requires the same results bit for bit.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset mingw >/dev/null
cmake --build --preset mingw
module=build/mingw/src/velluto.p
dump=$(i686-w64-mingw32-objdump -p "$module")

fail() { echo "check-mingw: $module: $*" >&2; exit 1; }

grep -q '^Magic[[:space:]]*010b' <<<"$dump" || fail "not a 32-bit PE image"
grep -q 'Name[[:space:]]*[0-9a-f]* velluto.p' <<<"$dump" || fail "export directory does not name velluto.p"
grep -q 'Ordinal Base[[:space:]]*1$' <<<"$dump" || fail "ordinal base is not 1"
exports=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump" | grep -E '^\s+\[' || true)
[ "$(wc -l <<<"$exports")" -eq 1 ] || fail "exports more than one name: $exports"
grep -qE '^\s*\[\s*0\] _mod_descrip$' <<<"$exports" || fail "first export is not _mod_descrip: $exports"
grep -qE 'Export Address Table.*00000001' <<<"$dump" || fail "more than one exported address"

allowed='^(KERNEL32|msvcrt|USER32|ADVAPI32)\.dll$'
while read -r dll; do
    [[ "$dll" =~ $allowed ]] || fail "needs a runtime DLL: $dll"
done < <(sed -n 's/^\s*DLL Name: //p' <<<"$dump")

echo "check-mingw: $module exports _mod_descrip at ordinal 1 only; imports: $(sed -n 's/^\s*DLL Name: //p' <<<"$dump" | tr '\n' ' ')"

if command -v wine >/dev/null || [ "${CI:-}" = true ]; then
    cmake --preset default >/dev/null
    cmake --build --preset default --target velluto_crossplatform velluto_module
    tests/crossplatform/compare.sh
else
    echo "check-mingw: wine is not installed: the cross-platform comparison is left out"
fi
