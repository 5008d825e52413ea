#!/usr/bin/env bash
# Sets up, builds and runs the main job: shades a grid of samples through the stand-in host
# and writes a picture. Usage: scripts/demo.sh [output.png]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh default
out="${1:-velluto-demo.png}"
build/default/examples/smoke/velluto-smoke "$out"
echo "Wrote $out"
