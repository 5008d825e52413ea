#!/usr/bin/env bash
# Checks that a new Debian 12 machine gets every file the build and CI use from the packages that
# scripts/bootstrap.sh installs (plus the extra packages named on the command line, such as the
# ones .ci/run installs itself). Usage: scripts/check-packages.sh [extra package...]
#
# It configures each preset with scripts/imported-files.cmake, which lists every file that the
# imported targets of every find_package refer to (libraries, headers, and programs such as
# OpenImageIO's tools, which its CMake config requires), adds the cache's tool paths and the
# programs the scripts call, and asks dpkg which package owns each. An owner must lie in the
# dependency closure (Pre-Depends and Depends, no Recommends) of the listed packages and of those
# every Debian system has (essential and required ones): a file from any other package is on this machine only because something else put it
# there, and a new machine will lack it.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir="$PWD"
work="build/package-check"
rm -rf "$work"
mkdir -p "$work"

mapfile -t roots < <(scripts/bootstrap.sh --print-packages)
roots+=("$@")

# Programs the scripts and CI call by name.
programs=(bash cmake ctest ninja dpkg-query apt-get i686-w64-mingw32-objdump nm c++filt)
for p in "$@"; do
    case "${p%%:*}" in
    wine) programs+=(wine) ;;
    clang-format) programs+=(clang-format) ;;
    xvfb) programs+=(Xvfb) ;;
    xdotool) programs+=(xdotool) ;;
    slurm-wlm) programs+=(slurmctld slurmd sbatch scontrol sinfo) ;;
    munge) programs+=(munged mungekey) ;;
    esac
done

# 1. The dependency closure of the roots among the installed packages. Alternatives: the first
#    one that is installed (or provided by an installed package), as apt would choose.
dpkg-query -W -f='${Package}\t${Status}\t${Essential}${Priority}\t${Provides}\t${Pre-Depends}, ${Depends}\n' \
    >"$work/installed.tsv"
printf '%s\n' "${roots[@]}" >"$work/roots.txt"
awk -F'\t' '
    function bare(name) { sub(/^[ \t]+/, "", name); sub(/[ \t(].*$/, "", name); sub(/:.*$/, "", name); return name }
    NR == FNR { root[bare($0)] = 1; next }
    $2 ~ / installed$/ {
        installed[$1] = 1; deps[$1] = $5
        if ($3 ~ /^yes|required$/) root[$1] = 1
        n = split($4, provided, ",")
        for (i = 1; i <= n; i++) { v = bare(provided[i]); if (v != "") provider[v] = provider[v] " " $1 }
    }
    END {
        for (r in root) {
            if (!(r in installed)) { print "missing-root\t" r; continue }
            queue[++tail] = r; seen[r] = 1
        }
        for (head = 1; head <= tail; head++) {
            n = split(deps[queue[head]], groups, ",")
            for (g = 1; g <= n; g++) {
                m = split(groups[g], alternatives, "|")
                for (a = 1; a <= m; a++) {
                    name = bare(alternatives[a]); chosen = ""
                    if (name == "") continue
                    if (name in installed) chosen = name
                    else if (name in provider) { split(provider[name], p, " "); chosen = p[1] }
                    if (chosen == "") continue
                    if (!(chosen in seen)) { seen[chosen] = 1; queue[++tail] = chosen }
                    break
                }
            }
        }
        for (s in seen) print "allowed\t" s
    }' "$work/roots.txt" "$work/installed.tsv" >"$work/closure.tsv"
if grep -q '^missing-root' "$work/closure.tsv"; then
    echo "check-packages: listed but not installed: $(sed -n 's/^missing-root\t//p' "$work/closure.tsv" | tr '\n' ' ')" >&2
    echo "check-packages: run scripts/bootstrap.sh first" >&2
    exit 1
fi
sed -n 's/^allowed\t//p' "$work/closure.tsv" | sort >"$work/allowed.txt"

# 2. The files: imported targets and tool paths of each configured preset, and the programs.
: >"$work/files.tsv"
for preset in default fuzz mingw; do
    cmake --preset "$preset" -B "$work/$preset" \
        -DCMAKE_PROJECT_TOP_LEVEL_INCLUDES="$source_dir/scripts/imported-files.cmake" \
        -DVELLUTO_IMPORTED_FILES="$source_dir/$work/$preset-imported.tsv" >"$work/$preset.log" 2>&1 ||
        { cat "$work/$preset.log" >&2; echo "check-packages: configuring $preset failed" >&2; exit 1; }
    sed "s/^/$preset\t/" "$work/$preset-imported.tsv" >>"$work/files.tsv"
    # The compilers, the build program and what find_package and find_program were asked for;
    # binutils that CMake merely probes for (CMAKE_AR, CMAKE_NM, ...) have fallbacks.
    sed -n 's/^\([A-Za-z0-9_]*\):\(FILEPATH\|PATH\)=\(\/.*\)$/\1\t\3/p' "$work/$preset/CMakeCache.txt" |
        grep -E '^(CMAKE_(C|CXX|RC)_COMPILER|CMAKE_MAKE_PROGRAM|[A-Za-z0-9_]+_(DIR|EXECUTABLE|LIBRARY|INCLUDE_DIR|PROGRAM))\b' |
        grep -v '^CMAKE_INSTALL_PREFIX' | sed "s/^/$preset\tcache\t/" >>"$work/files.tsv"
    # The compiler a preset or toolchain file names, as CMake found it.
    sed -n 's/^set(CMAKE_CXX_COMPILER "\(\/.*\)")$/\1/p' "$work/$preset"/CMakeFiles/3.*/CMakeCXXCompiler.cmake |
        sed "s/^/$preset\tcompiler\tCMAKE_CXX_COMPILER\t/" >>"$work/files.tsv"
done
for program in "${programs[@]}"; do
    path=$(command -v "$program" || true)
    [ -n "$path" ] || { echo "check-packages: program not found: $program" >&2; exit 1; }
    printf 'scripts\t%s\tprogram\t%s\n' "$program" "$path" >>"$work/files.tsv"
done

# 3. Each existing file's owners. A file this machine lacks is left alone: configure succeeded
#    without it here, and a new machine lacks it as well. dpkg knows files by the paths their
#    packages ship, so a path is also tried without /usr (merged /usr) and through its symlinks.
owners_of() {
    local path="$1" candidate
    for candidate in "$path" "$(realpath -m "$path")"; do
        for form in "$candidate" "${candidate#/usr}"; do
            dpkg-query -S "$form" 2>/dev/null | grep -v '^diversion' | sed -n "s#: $form\$##p" |
                tr ',' '\n' | sed 's/^ *//; s/:.*$//' | grep . && return 0
        done
    done
    return 0
}
failures=0
checked=0
while IFS=$'\t' read -r preset target property path; do
    case "$path" in "$source_dir"/*) continue ;; esac
    [ -e "$path" ] || continue
    checked=$((checked + 1))
    owners=$(owners_of "$path" | sort -u)
    if [ -z "$owners" ]; then
        echo "check-packages: $preset: $target $property: $path belongs to no package"
        failures=$((failures + 1))
    elif [ -z "$(comm -12 <(echo "$owners") "$work/allowed.txt")" ]; then
        echo "check-packages: $preset: $target $property: $path comes from $(echo $owners), which scripts/bootstrap.sh does not install"
        failures=$((failures + 1))
    fi
done < <(sort -u "$work/files.tsv")

if ((failures)); then
    echo "check-packages: $failures of $checked files would be missing on a new machine" >&2
    exit 1
fi
echo "check-packages: all $checked files come from $(wc -l <"$work/allowed.txt") packages that the install list brings"
