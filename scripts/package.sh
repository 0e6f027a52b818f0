#!/bin/sh
# Builds the game as a Release program installed under /usr (build/release, the README's plain
# Release build) and packs it as a .deb (build/release/veltra_<version>_<arch>.deb). With --check,
# also unpacks the package into a temporary folder (dpkg -x, nothing is installed) and plays the
# demo drive headless from there, with the content the package carries.
# VELTRA_JOBS sets how many compile jobs run at once (default: every core).
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs="${VELTRA_JOBS:-$(nproc 2>/dev/null || echo 2)}"
# The README's plain Release build folder, with Ninja unless it was made with another generator.
generator=""
[ -f build/release/CMakeCache.txt ] || generator="-G Ninja"
# shellcheck disable=SC2086
cmake -S . -B build/release $generator -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DVELTRA_BUILD_TESTS=OFF -DVELTRA_BUILD_BENCH=OFF >/dev/null
cmake --build build/release -j "$jobs"
(cd build/release && cpack -G DEB >/dev/null)
package="$(ls -t build/release/veltra_*.deb | head -n 1)"
echo "package: $package"
dpkg-deb --field "$package" Package Version Depends
[ "${1:-}" = "--check" ] || exit 0

unpacked="$(mktemp -d)"
trap 'rm -rf "$unpacked"' EXIT
dpkg -x "$package" "$unpacked"
for file in usr/bin/veltra usr/share/veltra/content/build.json usr/share/applications/veltra.desktop \
    usr/share/icons/hicolor/256x256/apps/veltra.png; do
    [ -e "$unpacked/$file" ] || { echo "package check: $file is missing from the package" >&2; exit 1; }
done
"$unpacked/usr/bin/veltra" --version
# The demo, from the unpacked tree, with no --content: the program finds the package's content
# relative to itself. The source tree is out of reach (its content/ would hide a lookup fault).
played="$(cd "$unpacked" && ./usr/bin/veltra --headless --seed 1 --data-dir "$unpacked/data")"
echo "$played" | grep -q '^scene: MenuScene' || {
    echo "package check: the demo from the unpacked package did not reach the menu:" >&2
    echo "$played" >&2
    exit 1
}
echo "package check: the unpacked package played the demo ($(echo "$played" | wc -l) lines)"
