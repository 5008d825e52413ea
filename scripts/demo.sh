#!/usr/bin/env bash
# Sets up, builds and runs the main job: renders the built-in demo scene with Velluto on the
# stand-in host. Usage: scripts/demo.sh [output folder]   (default: velluto-demo/)
set -euo pipefail
# The folder is where the user stands, not in the repository.
out="$(realpath -m "${1:-velluto-demo}")"
cd "$(dirname "$0")/.."
scripts/bootstrap.sh default
mkdir -p "$out"
build/default/tools/velluto-render/velluto-render --demo -o "$out/demo_####.png"
echo "Frames written to $out/"
