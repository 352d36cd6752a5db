#!/usr/bin/env bash
# Cross-builds Velmora for Windows on Debian 12: a portable zip and an NSIS installer in build-windows/.
# What takes long (Qt for Windows, the libraries) is built once into the cache folder
# ($VELMORA_WINDOWS_CACHE, by default ~/.cache/velmora-windows); later runs only rebuild Velmora.
# Steps can be run alone: cross-build.sh [packages|sources|qt|deps|freexl|velmora|all]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
here=$root/packaging/windows
cache=${VELMORA_WINDOWS_CACHE:-$HOME/.cache/velmora-windows}
prefix=$cache/prefix     # SQLite, libxlsxwriter, FreeXL for Windows
qt=$cache/qt             # Qt for Windows, installed
out=$root/build-windows
toolchain=$here/mingw-toolchain.cmake
export VELMORA_WINDOWS_PREFIX=$prefix
mkdir -p "$cache" "$out"

. "$root/packaging/install-missing.sh"

packages() {
  install_missing g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev libz-mingw-w64-dev cmake ninja-build pkg-config \
    qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libsqlite3-dev zlib1g-dev dpkg-dev patch tcl nsis icoutils zip unzip
}

# Debian's own sources, from the archive the system installs from, without touching the system's apt setup.
sources() {
  local apt=$cache/apt
  mkdir -p "$apt/lists/partial" "$cache/src"
  if [ ! -f "$apt/sources.list" ]; then
    local list
    for list in /etc/apt/sources.list.d/*.sources /etc/apt/sources.list; do
      [ -f "$list" ] || continue
      case $list in
        *.sources) sed 's/^Types: deb$/Types: deb-src/' "$list" >> "$apt/debian-src.sources" ;;
        *) grep '^deb ' "$list" | sed 's/^deb /deb-src /' >> "$apt/sources.list" || true ;;
      esac
    done
    touch "$apt/sources.list"
  fi
  local options=(-o "Dir::Etc::sourcelist=$apt/sources.list" -o "Dir::Etc::sourceparts=$apt"
                 -o "Dir::State::Lists=$apt/lists")
  local package
  for package in qt6-base sqlite3 libxlsxwriter freexl; do
    if ! compgen -G "$cache/src/${package}_*.dsc" >/dev/null; then
      [ -f "$apt/updated" ] || { apt-get "${options[@]}" update -q && touch "$apt/updated"; }
      (cd "$cache/src" && apt-get "${options[@]}" source --download-only -q "$package")
    fi
    if ! compgen -G "$cache/src/$package-*/" >/dev/null; then
      (cd "$cache/src" && dpkg-source --no-check -x "${package}"_*.dsc >/dev/null)
    fi
  done
  patch_qt
}

# Our changes to Qt, each applied once; a new one makes the next run rebuild Qt (incrementally).
patch_qt() {
  local source; source=$(source_dir qt6-base)
  local change
  for change in "$here"/qt-patches/*.patch; do
    [ -f "$source/.velmora-$(basename "$change")" ] && continue
    patch -d "$source" -p1 --forward --quiet <"$change"
    touch "$source/.velmora-$(basename "$change")"
    rm -f "$qt/.velmora-built"
  done
}

source_dir() { compgen -G "$cache/src/$1-*/" | head -1; }

qt() {
  [ -f "$qt/.velmora-built" ] && return
  local build=$cache/qt-build
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$(source_dir qt6-base)" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
      -DCMAKE_INSTALL_PREFIX="$qt" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
      -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
      -DFEATURE_sql=OFF -DFEATURE_tabletevent=OFF -DFEATURE_dbus=OFF \
      -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
      -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF
  fi
  cmake --build "$build"
  cmake --install "$build"
  touch "$qt/.velmora-built"
}

# SQLite's amalgamation is generated on the host (it needs tclsh), then compiled for Windows.
sqlite() {
  [ -f "$prefix/lib/libsqlite3.a" ] && return
  local source; source=$(source_dir sqlite3) build=$cache/sqlite-build
  mkdir -p "$build" "$prefix/lib" "$prefix/include" "$prefix/lib/pkgconfig"
  (cd "$build" && [ -f sqlite3.c ] || { "$source/configure" >/dev/null && make sqlite3.c >/dev/null; })
  x86_64-w64-mingw32-gcc-posix -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION -c "$build/sqlite3.c" \
    -o "$build/sqlite3.o"
  x86_64-w64-mingw32-ar rcs "$prefix/lib/libsqlite3.a" "$build/sqlite3.o"
  cp "$build/sqlite3.h" "$prefix/include/"
}

# FreeXL reads the .xls lists. Its configure wants a libcharset that MinGW lacks, and Debian ships no
# iconv for MinGW, so its one source file is compiled here against our iconv over Windows' own code-page
# conversions (packaging/windows/iconv), which FreeXL's pkg-config file then names.
freexl() {
  [ -f "$prefix/lib/libfreexl.a" ] && return
  local source; source=$(source_dir freexl) build=$cache/freexl-build
  local version; version=$(basename "$source" | cut -d- -f2)
  mkdir -p "$build" "$prefix/lib/pkgconfig" "$prefix/include"
  echo "#define VERSION \"$version\"" >"$build/config.h"
  local cc=(x86_64-w64-mingw32-gcc-posix -O2 -I"$here/iconv" -I"$build" -I"$source/headers")
  "${cc[@]}" -c "$source/src/freexl.c" -o "$build/freexl.o"
  "${cc[@]}" -c "$here/iconv/iconv.c" -o "$build/iconv.o"
  x86_64-w64-mingw32-ar rcs "$prefix/lib/libiconv.a" "$build/iconv.o"
  x86_64-w64-mingw32-ar rcs "$prefix/lib/libfreexl.a" "$build/freexl.o"
  cp "$source/headers/freexl.h" "$prefix/include/"
  cat >"$prefix/lib/pkgconfig/freexl.pc" <<EOF
prefix=$prefix
Name: freexl
Description: reads .xls workbooks
Version: $version
Libs: -L\${prefix}/lib -lfreexl -liconv
Cflags: -I\${prefix}/include
EOF
}

cmake_library() {
  local name=$1 marker=$2; shift 2
  [ -f "$prefix/$marker" ] && return
  cmake -S "$(source_dir "$name")" -B "$cache/$name-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@"
  cmake --build "$cache/$name-build"
  cmake --install "$cache/$name-build"
}

deps() {
  sqlite
  freexl
  cmake_library libxlsxwriter lib/libxlsxwriter.a -DUSE_STATIC_MSVC_RUNTIME=OFF -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF
}

velmora() {
  # The template database is made at build time by a tool that runs here, so it is built for the host.
  cmake -S "$root" -B "$out/host" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_TESTS=OFF \
    -DVELMORA_BUILD_BENCH=OFF >/dev/null
  cmake --build "$out/host" --target make_template_database
  # qt-cmake brings Qt's own toolchain file, which loads ours (named here, wherever Qt was built from).
  PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig "$qt/bin/qt-cmake" -S "$root" -B "$out/velmora" -G Ninja \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCH=OFF \
    -DVELMORA_HOST_TEMPLATE_TOOL="$out/host/tools/make_template_database" \
    -DPKG_CONFIG_EXECUTABLE=/usr/bin/pkg-config
  cmake --build "$out/velmora"
  (cd "$out/velmora" && cpack -G "ZIP;NSIS64" -B "$out")
  rm -rf "$out/_CPack_Packages"
  ls -l "$out"/velmora-*
}

case "${1:-all}" in
  packages|sources|qt|deps|freexl|velmora) "$1" ;;
  all) packages; sources; qt; deps; velmora ;;
  *) echo "usage: $0 [packages|sources|qt|deps|freexl|velmora|all]" >&2; exit 2 ;;
esac
