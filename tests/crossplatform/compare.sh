#!/usr/bin/env bash
# Runs the cross-platform driver twice: natively against the Linux velluto.p, and under wine
# against the Windows velluto.p (both built beforehand: the default and mingw presets). The two
# outputs, every shaded value in hexadecimal, must be identical line for line.
# Usage: tests/crossplatform/compare.sh
set -euo pipefail
cd "$(dirname "$0")/../.."

native_driver=build/default/tests/crossplatform/velluto_crossplatform
native_module=build/default/src/velluto.p
windows_driver=build/mingw/tests/crossplatform/velluto_crossplatform.exe
windows_module=build/mingw/src/velluto.p
for f in "$native_driver" "$native_module" "$windows_driver" "$windows_module"; do
    [ -f "$f" ] || { echo "crossplatform: $f is missing: build the default and mingw presets" >&2; exit 1; }
done
command -v wine >/dev/null || { echo "crossplatform: wine is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# wine makes its prefix on first use; a fixed one under /tmp is reused by later runs.
export WINEPREFIX="${WINEPREFIX:-/tmp/velluto-wine-$(id -u)}"
export WINEDEBUG=-all

"$native_driver" "$native_module" >"$work/linux.txt" 2>"$work/linux.err" ||
    { cat "$work/linux.err" >&2; echo "crossplatform: the native driver failed" >&2; exit 1; }
# wine prints its own notices on stderr; only the driver's exit status and stdout count.
wine "$windows_driver" "$windows_module" >"$work/windows.txt" 2>"$work/windows.err" ||
    { cat "$work/windows.err" >&2; echo "crossplatform: the Windows driver failed under wine" >&2; exit 1; }

lines=$(wc -l <"$work/linux.txt")
if [ "$lines" -eq 0 ]; then
    echo "crossplatform: the native driver printed nothing" >&2
    exit 1
fi
if ! cmp -s "$work/linux.txt" "$work/windows.txt"; then
    differing=$(diff "$work/linux.txt" "$work/windows.txt" | grep -c '^<' || true)
    echo "crossplatform: the Windows module differs from the Linux one on $differing of $lines lines:" >&2
    diff "$work/linux.txt" "$work/windows.txt" | head -20 >&2
    exit 1
fi
echo "crossplatform: $lines lines compared, the Windows and Linux modules agree bit for bit"
