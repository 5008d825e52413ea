#!/usr/bin/env bash
# Draws the README's pictures of the settings panel: velluto-edit runs the JSON scripts in
# docs/panel-pictures/ without a display and writes each snapshot into docs/pictures/.
# Usage: scripts/panel-pictures.sh   (builds the default preset first)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh default
edit=build/default/tools/velluto-edit/velluto-edit
mkdir -p docs/pictures
# The scripts end with Cancel, so the scene is left as it is (and the status is 1).
status=0
"$edit" examples/scenes/basic.json --object Ball \
    --script docs/panel-pictures/ball.json --snapshots docs/pictures || status=$?
if [ "$status" -ne 1 ]; then
    echo "velluto-edit ended with status $status, not 1 (Cancel)" >&2
    exit 1
fi
echo "Pictures written to docs/pictures/"
