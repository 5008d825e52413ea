#!/bin/sh
# Fails when a layer's objects refer to a symbol that a layer above defines: the link-time
# layer check for builds with link-time optimisation, whose objects hold no code to link yet
# but list what they define and use (nm reads it). Arguments: one `layer=obj:obj:...` per
# layer, lowest first.
set -eu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

layers=
for arg in "$@"; do
    layer=${arg%%=*}
    layers="$layers $layer"
    printf '%s\n' "${arg#*=}" | tr ':' '\n' | xargs nm >"$work/$layer.nm" 2>/dev/null
    awk '$1 == "U" { print $2 }' "$work/$layer.nm" | sort -u >"$work/$layer.uses"
    # Strong definitions only: an inline function is defined (weak) wherever it is used.
    awk 'NF == 3 && $2 ~ /^[TDBR]$/ { print $3 }' "$work/$layer.nm" | sort -u >"$work/$layer.defines"
done

status=0
# shellcheck disable=SC2086 # layer names are the folders' own, without blanks
set -- $layers
while [ $# -gt 0 ]; do
    layer=$1
    shift
    for above in "$@"; do
        for symbol in $(comm -12 "$work/$layer.uses" "$work/$above.defines"); do
            echo "check_layer_symbols: $layer uses $(echo "$symbol" | c++filt) of $above, a layer above it" >&2
            status=1
        done
    done
done
exit $status
