#!/usr/bin/env bash
# Builds the fuzz preset, writes seed inputs with the real writers, and runs each libFuzzer
# target for a fixed number of runs; a crash or a broken invariant fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."

RUNS="${FUZZ_RUNS:-20000}"

cmake --preset fuzz >/dev/null
# Only the fuzz programs: velluto.p itself is not linked against the sanitizer runtimes.
cmake --build --preset fuzz --target object_stream_fuzz preset_fuzz write_seeds

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/object_stream" "$work/preset"
build/fuzz/fuzz/write_seeds "$work/object_stream" "$work/preset"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
for target in object_stream preset; do
    echo "== ${target}_fuzz: ${RUNS} runs"
    build/fuzz/fuzz/${target}_fuzz -runs="$RUNS" -max_len=16384 -artifact_prefix="$work/" \
        "$work/$target"
done
echo "fuzz: no crash"
