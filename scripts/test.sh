#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite of the default preset.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh default
ctest --preset default
