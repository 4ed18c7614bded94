#!/usr/bin/env bash
# Builds the editor's drawing libraries for Windows with Debian's mingw-w64:
# libpng, FreeType, pixman and cairo, static, from Debian's own source packages,
# over the zlib of Debian's libz-mingw-w64-dev.
#
#   cairo-stack.sh ARCH WORKDIR      ARCH: x86_64 | i686, or "sources" to fetch the sources only
#
# The sources are fetched once into WORKDIR/src through a private apt
# configuration whose source list is derived from the machine's own apt sources
# (so no mirror is named here); the system's apt state is left alone. The
# libraries are installed into WORKDIR/ARCH, which then holds a pkg-config folder
# for the project's CMake toolchain file. A finished prefix is marked with a
# stamp and is not built again.
set -euo pipefail

ARCH=$1
WORK=$(mkdir -p "$2" && cd "$2" && pwd)
JOBS=${JOBS:-2}
HOST=$ARCH-w64-mingw32
PREFIX=$WORK/$ARCH
SRC=$WORK/src
STAMP=$PREFIX/.complete-1
SYSROOT=/usr/$HOST

# Debian 12 source packages: name, and the folder name of its orig tarball.
PACKAGES=(libpng1.6 freetype pixman cairo)

LOG=$WORK/build-$ARCH.log

log() { echo "   [$ARCH] $*"; }

# --- sources -----------------------------------------------------------------
apt_sources() {  # writes deb-src lines for every Debian source of this machine
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]\+/deb-src /p' "$f"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # deb822 stanzas: one deb-src line per URI and suite.
    awk '
      function flush() {
        if (types ~ /(^| )deb( |$)/ && uris != "" && suites != "") {
          nu = split(uris, u, " "); ns = split(suites, s, " ")
          opt = (signed != "") ? "[signed-by=" signed "] " : ""
          for (i = 1; i <= nu; i++) for (j = 1; j <= ns; j++)
            print "deb-src " opt u[i] " " s[j] " " comps
        }
        types = uris = suites = comps = signed = ""
      }
      /^[[:space:]]*#/ { next }
      /^[[:space:]]*$/ { flush(); next }
      {
        key = $1; sub(/:$/, "", key); $1 = ""; sub(/^ +/, "")
        if (key == "Types") types = $0
        else if (key == "URIs") uris = $0
        else if (key == "Suites") suites = $0
        else if (key == "Components") comps = $0
        else if (key == "Signed-By") signed = $0
      }
      END { flush() }' "$f"
  done
}

fetch_sources() {
  mkdir -p "$SRC"
  local missing=()
  for p in "${PACKAGES[@]}"; do
    compgen -G "$SRC/${p}_*.orig.tar.*" >/dev/null || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  local apt=$WORK/apt
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/parts"
  # Only the machine's Debian sources: other vendors' lists carry no sources.
  apt_sources | grep -i 'debian' >"$apt/sources.list" || true
  [ -s "$apt/sources.list" ] || { echo "no Debian apt source found on this machine" >&2; exit 1; }
  local opts=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/parts"
              -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache"
              -o "APT::Get::Only-Source=true" -o "Debug::NoLocking=true")
  log "fetching sources: ${missing[*]}"
  apt-get "${opts[@]}" -qq update
  (cd "$SRC" && apt-get "${opts[@]}" -qq source --download-only "${missing[@]}") || {
    # A missing Debian diff does not matter: the orig tarballs are what is built.
    for p in "${missing[@]}"; do
      compgen -G "$SRC/${p}_*.orig.tar.*" >/dev/null || { echo "could not fetch $p" >&2; exit 1; }
    done
  }
}

unpack() {  # unpack PACKAGE → prints the source folder
  local tarball dir
  tarball=$(compgen -G "$SRC/${1}_*.orig.tar.*" | head -1)
  dir=$WORK/build-$ARCH/$1
  rm -rf "$dir"
  mkdir -p "$dir"
  tar -xf "$tarball" -C "$dir" --strip-components=1
  echo "$dir"
}

# --- build -------------------------------------------------------------------
setup_prefix() {
  rm -rf "$PREFIX"
  mkdir -p "$PREFIX/lib/pkgconfig" "$PREFIX/include"
  # zlib from Debian's mingw package, static, seen through pkg-config.
  cp "$SYSROOT/lib/libz.a" "$PREFIX/lib/"
  cp "$SYSROOT/include/zlib.h" "$SYSROOT/include/zconf.h" "$PREFIX/include/"
  cat >"$PREFIX/lib/pkgconfig/zlib.pc" <<EOF
prefix=$PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: zlib
Description: zlib compression library
Version: 1.2.13
Libs: -L\${libdir} -lz
Cflags: -I\${includedir}
EOF
  cat >"$WORK/build-$ARCH/cross.ini" <<EOF
[binaries]
c = '$HOST-gcc-posix'
cpp = '$HOST-g++-posix'
ar = '$HOST-ar'
strip = '$HOST-strip'
windres = '$HOST-windres'
pkgconfig = 'pkg-config'

[properties]
pkg_config_libdir = '$PREFIX/lib/pkgconfig'

[host_machine]
system = 'windows'
cpu_family = '$([ "$ARCH" = i686 ] && echo x86 || echo x86_64)'
cpu = '$ARCH'
endian = 'little'
EOF
}

export PKG_CONFIG_LIBDIR=$PREFIX/lib/pkgconfig
export PKG_CONFIG_PATH=

build_libpng() {
  local src
  src=$(unpack libpng1.6)
  cmake -S "$src" -B "$src/_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_C_COMPILER="$HOST-gcc-posix" -DCMAKE_RC_COMPILER="$HOST-windres" \
    -DCMAKE_FIND_ROOT_PATH="$PREFIX;$SYSROOT" -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY \
    -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY -DCMAKE_FIND_ROOT_PATH_MODE_PROGRAM=NEVER \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=OFF \
    -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include" 
  cmake --build "$src/_build" -j "$JOBS" 
  cmake --install "$src/_build" 
}

build_meson() {  # build_meson PACKAGE options...
  local pkg=$1 src
  shift
  src=$(unpack "$pkg")
  meson setup "$src/_build" "$src" --cross-file "$WORK/build-$ARCH/cross.ini" --prefix "$PREFIX" \
    --libdir lib --buildtype release -Ddefault_library=static "$@" 
  ninja -C "$src/_build" -j "$JOBS" 
  ninja -C "$src/_build" install 
}

build_cairo() {
  local src
  src=$(unpack cairo)
  (
    cd "$src"
    ./configure --host="$HOST" --prefix="$PREFIX" --enable-static --disable-shared \
      CC="$HOST-gcc-posix" CFLAGS="-O2" \
      --enable-win32 --disable-win32-font --enable-ft --disable-fc --enable-png \
      --disable-xlib --disable-xlib-xrender --disable-xcb --disable-quartz --disable-gl \
      --disable-glesv2 --disable-egl --disable-ps --disable-pdf --disable-svg --disable-script \
      --disable-gobject --disable-trace --disable-interpreter --disable-full-testing \
      --disable-valgrind --disable-symbol-lookup 
    # The configure script adds _FORTIFY_SOURCE, which with mingw would need libssp.
    find . -name Makefile -exec sed -i 's/-Wp,-D_FORTIFY_SOURCE=2//g' {} +
    make -C src -j "$JOBS" 
    make -C src install 
  )
}

# Builds for both architectures may run at once: the sources are fetched first, by one call.
if [ "$ARCH" = sources ]; then
  fetch_sources
  exit 0
fi
[ -f "$STAMP" ] && exit 0
fetch_sources
mkdir -p "$WORK/build-$ARCH"
setup_prefix
t0=$SECONDS
: >"$LOG"
step() {  # step NAME command...: the build log is shown only when a step fails
  log "$1"
  shift
  "$@" >>"$LOG" 2>&1 || { tail -40 "$LOG" >&2; echo "cairo stack: failed, log in $LOG" >&2; exit 1; }
}
step libpng build_libpng
step freetype build_meson freetype -Dpng=enabled -Dzlib=system -Dbrotli=disabled -Dbzip2=disabled -Dharfbuzz=disabled
step pixman build_meson pixman -Dgtk=disabled -Dlibpng=disabled -Dtests=disabled -Dopenmp=disabled -Dloongson-mmi=disabled
step cairo build_cairo
# Static libraries that were compiled to be DLLs carry export directives
# (.drectve) that would export FreeType and pixman from every module linking
# them; the modules export their entry points and nothing else.
for a in "$PREFIX"/lib/*.a; do "$HOST-objcopy" --remove-section=.drectve "$a"; done
rm -rf "$WORK/build-$ARCH" "$LOG"
log "built in $((SECONDS - t0)) s"
touch "$STAMP"
