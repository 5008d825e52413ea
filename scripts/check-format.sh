#!/bin/sh
# Holds C++ sources to .clang-format. Checks the files changed since the branch left `base`
# (main unless given), with what is not committed yet; on `base` itself, the files the last
# commit changed (for a merge, what it brought in). --all checks every file.
set -eu
cd "$(dirname "$0")/.."
base=${1:-main}

if [ "$base" != --all ] && ! git rev-parse --verify -q "$base" >/dev/null; then
    echo "check-format: no $base here, so every file is checked" >&2
    base=--all
fi
if [ "$base" = --all ]; then
    files=$(git ls-files '*.cpp' '*.h')
else
    since=$(git merge-base HEAD "$base")
    if [ "$since" = "$(git rev-parse HEAD)" ]; then
        since=$(git rev-parse HEAD^)
    fi
    files=$(git diff --name-only --diff-filter=ACMR "$since" -- '*.cpp' '*.h')
fi
if [ -z "$files" ]; then
    exit 0
fi
# shellcheck disable=SC2086 # the names are git's, without blanks
clang-format --dry-run -Werror $files
