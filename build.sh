#!/usr/bin/env bash
# Velmora's one entry point on Debian 12: installs what is missing, builds, then starts Velmora
# ("start"), runs every test ("test") or makes the Debian package and checks it ("package");
# "windows" cross-builds the Windows zip and installer, "windows-test" tries them under Wine.
set -euo pipefail
cd "$(dirname "$0")"
. packaging/install-missing.sh

# The Windows build and its test under Wine have their own scripts: they install and cache other things.
case "${1:-}" in
  windows) exec packaging/windows/cross-build.sh all ;;
  windows-test) exec packaging/windows/wine-test.sh ;;
esac

packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev
          libsqlite3-dev libgtest-dev libbenchmark-dev fonts-noto-cjk fonts-arphic-ukai e2fsprogs
          desktop-file-utils appstream libxlsxwriter-dev libfreexl-dev zlib1g-dev libpango1.0-dev libcairo2-dev poppler-utils unzip
          qt6-translations-l10n libreoffice-calc libreoffice-writer)
# dpkg-shlibdeps (dpkg-dev, file) computes the package's dependencies; lintian checks the package.
[ "${1:-start}" != package ] || packages+=(dpkg-dev file lintian)
install_missing "${packages[@]}"

# ccache, where the machine has it, makes rebuilds of several checkouts cheap; it is not required.
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}"
cmake --build build

case "${1:-start}" in
  start) exec build/velmora ;;
  test) cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" ;;
  package)
    (cd build && cpack)
    # Errors fail the package; warnings and notes are shown.
    lintian --fail-on error build/velmora_*_amd64.deb ;;
  *) echo "usage: $0 [start|test|package|windows|windows-test]" >&2; exit 2 ;;
esac
