#!/bin/sh
# Holds src/ to its layers: a file may include its own layer and the layers below it, never
# one above; the stand-in host sees only the host's contracts, the tools only the record's
# format. The layers, lowest first, are src/layers.txt; the build links each layer only to
# the ones below it, which catches calls upward that this cannot see (a declaration written
# out by hand), and this catches includes the linker cannot (inline code, types).
set -eu
src=${1:-$(dirname "$0")/../src}

# The layer number of a path under src/: where its top-level folder stands in src/layers.txt,
# lowest first; 0 for a path in no layer's folder.
layers=$(grep '^[a-z]' "$src/layers.txt")
layer() {
    top=${1%%/*}
    number=1
    for folder in $layers; do
        if [ "$folder" = "$top" ] && [ "$top" != "$1" ]; then
            echo $number
            return
        fi
        number=$((number + 1))
    done
    echo 0
}

status=0
cd "$src"
for file in $(find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort); do
    own=$(layer "$file")
    if [ "$own" = 0 ]; then
        echo "$file: in no layer" >&2
        status=1
        continue
    fi
    for included in $(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file"); do
        theirs=$(layer "$included")
        if [ "$theirs" = 0 ] || [ "$theirs" -gt "$own" ]; then
            echo "$file includes $included, which is above its layer" >&2
            status=1
        fi
        edges="${edges:-}${file%%/*} ${included%%/*}
"
    done
done

# No two top-level folders include each other, whatever their layers: the tree is the
# architecture only while its folders form no cycle.
pairs=$(printf '%s' "${edges:-}" | sort -u)
printf '%s\n' "$pairs" | while read -r from to; do
    [ -n "$from" ] && [ "$from" != "$to" ] || continue
    if printf '%s\n' "$pairs" | grep -qx "$to $from" && [ "$from" \< "$to" ]; then
        echo "$from/ and $to/ include each other" >&2
        exit 1
    fi
done || status=1

# The stand-in host meets the plug-in only through the host's contracts.
cd ../hostsim
for file in $(find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort); do
    for included in $(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file"); do
        case $included in
            host/* | hostsim/*) ;;
            *)
                echo "hostsim/$file includes $included, which is inside the plug-in" >&2
                status=1
                ;;
        esac
    done
done

# The tools see the record's format (its fields, streams and presets), not the plug-in's
# running parts; their tests may reach further.
cd ../tools
for file in $(find . \( -name '*.h' -o -name '*.cpp' \) -not -path '*/tests/*' | sed 's|^\./||' | sort); do
    for included in $(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file"); do
        case $included in
            shading/* | services/* | preparation/* | handler/* | panel/* | module/*)
                echo "tools/$file includes $included, a running part of the plug-in" >&2
                status=1
                ;;
        esac
    done
done
exit $status
