#!/usr/bin/env bash
# Installs what the build needs (Debian 12 packages) when it is missing, then configures and
# builds one preset. Usage: scripts/bootstrap.sh [preset]; --print-packages lists the packages.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"

# make: GCC's link-time optimisation runs its jobs in parallel through it.
packages=(cmake ninja-build make g++ clang libclang-rt-14-dev pkg-config
          libgtest-dev libgmock-dev libbenchmark-dev
          libopenimageio-dev openimageio-tools nlohmann-json3-dev libcli11-dev libcairo2-dev
          g++-mingw-w64-i686 binutils-mingw-w64-i686
          libpango1.0-dev libgtk-3-dev libembree-dev libtbb-dev xvfb xdotool fonts-dejavu-core)
if [ "$preset" = --print-packages ]; then
    printf '%s\n' "${packages[@]}"
    exit 0
fi
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "Not root and no sudo: as root, run" >&2
            echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
            echo "then run this script again." >&2
            exit 1
        fi
        sudo_cmd=(sudo)
    fi
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
