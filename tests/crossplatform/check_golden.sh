#!/usr/bin/env bash
# Runs the cross-platform driver against the Linux velluto.p and compares its output with the
# stored text line for line, so that any change to a shaded bit shows in the ordinary test run
# and names the cases it touched (and, under the sanitizer preset, the driver's whole run is
# checked for memory faults).
# Usage: check_golden.sh DRIVER MODULE EXPECTED   (VELLUTO_UPDATE_GOLDENS=1 rewrites EXPECTED)
set -euo pipefail
driver=$1 module=$2 expected=$3
readonly kShownLines=12 kShownCases=20

output=$(mktemp)
trap 'rm -f "$output"' EXIT
"$driver" "$module" >"$output"
lines=$(wc -l <"$output")
[ "$lines" -gt 0 ] || { echo "crossplatform: the driver printed nothing" >&2; exit 1; }

if [ "${VELLUTO_UPDATE_GOLDENS:-}" = 1 ]; then
    cp "$output" "$expected"
    echo "crossplatform: $expected rewritten ($lines lines)"
    exit 0
fi
[ -f "$expected" ] || { echo "crossplatform: $expected is missing (VELLUTO_UPDATE_GOLDENS=1 writes it)" >&2; exit 1; }
if cmp -s "$expected" "$output"; then
    echo "crossplatform: $lines lines as stored"
    exit 0
fi

# Each line starts with its case's label; lines that differ are shown as the stored one (-)
# and the driver's (+), with their line numbers.
changes=$(diff --unchanged-line-format= --old-line-format='- %dn: %L' \
    --new-line-format='+ %dn: %L' "$expected" "$output" || true)
removed=$(grep -c '^-' <<<"$changes" || true)
added=$(grep -c '^+' <<<"$changes" || true)
echo "crossplatform: $removed of $(wc -l <"$expected") stored lines differ ($added lines in their place, $lines in all)" >&2
echo "crossplatform: the first cases that differ:" >&2
grep '^[-+]' <<<"$changes" | cut -d' ' -f3 | awk '!seen[$0]++' | head -n "$kShownCases" |
    tr '\n' ' ' >&2
echo >&2
echo "crossplatform: the first lines that differ (- stored, + now):" >&2
head -n "$kShownLines" <<<"$changes" >&2
exit 1
