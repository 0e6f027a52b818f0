#!/bin/sh
# Installs the Debian packages the build, the game and the tests need; with --play also what only
# a player at the window uses (the desktop's file chooser for painting the bus with a picture).
# Idempotent: when every package is present it only asks dpkg and returns.
set -eu

PACKAGES="
build-essential g++ clang-14 libclang-rt-14-dev cmake ninja-build pkg-config
nlohmann-json3-dev libglm-dev libspng-dev libturbojpeg0-dev libjpeg62-turbo-dev libstb-dev libpng-dev libbox2d-dev libcli11-dev libfmt-dev
libgtest-dev libgmock-dev libbenchmark-dev librecast-dev
libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev fonts-dejavu-core xvfb xauth python3
"
# Only the window uses it, and the tests never start it, so the test machine goes without.
PLAY_PACKAGES="zenity"
if [ "${1:-}" = "--play" ]; then
    PACKAGES="$PACKAGES $PLAY_PACKAGES"
fi

missing=""
for pkg in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $pkg"
    fi
done

if [ -z "$missing" ]; then
    exit 0
fi

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
else
    SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
# shellcheck disable=SC2086
$SUDO apt-get install -y -q --no-install-recommends $missing
