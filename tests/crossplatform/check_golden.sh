#!/usr/bin/env bash
# Runs the cross-platform driver against the Linux velluto.p and compares a hash of its output
# with the stored one, so that any change to a shaded bit shows in the ordinary test run (and,
# under the sanitizer preset, the driver's whole run is checked for memory faults).
# Usage: check_golden.sh DRIVER MODULE GOLDEN   (VELLUTO_UPDATE_GOLDENS=1 rewrites GOLDEN)
set -euo pipefail
driver=$1 module=$2 golden=$3

output=$(mktemp)
trap 'rm -f "$output"' EXIT
"$driver" "$module" >"$output"
lines=$(wc -l <"$output")
[ "$lines" -gt 0 ] || { echo "crossplatform: the driver printed nothing" >&2; exit 1; }
hash=$(sha256sum <"$output" | cut -d' ' -f1)

if [ "${VELLUTO_UPDATE_GOLDENS:-}" = 1 ]; then
    echo "$hash  $lines lines" >"$golden"
    echo "crossplatform: $golden rewritten"
    exit 0
fi
[ -f "$golden" ] || { echo "crossplatform: $golden is missing (VELLUTO_UPDATE_GOLDENS=1 writes it)" >&2; exit 1; }
expected=$(cut -d' ' -f1 "$golden")
if [ "$hash" != "$expected" ]; then
    echo "crossplatform: the driver's $lines lines hash to $hash, not $expected: a shaded value changed" >&2
    echo "crossplatform: first lines: " >&2
    head -3 "$output" >&2
    exit 1
fi
echo "crossplatform: $lines lines as stored"
