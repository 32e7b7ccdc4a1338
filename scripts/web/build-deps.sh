#!/usr/bin/env bash
# Builds the libraries of the browser build (SDL2, SDL2_image, SDL2_ttf with FreeType and
# HarfBuzz, SDL2_mixer, SQLite) for WebAssembly from Debian's source packages, as static
# libraries in build-web/prefix (lib/, include/, CMake and pkg-config files).
#
#   scripts/web/build-deps.sh [BUILD_WEB_DIR]     (default: build-web/ in the checkout)
#
# The versions are the ones of the installed -dev packages the desktop build uses. Sources come
# through `apt-get source` from the deb-src list beside this script, with apt's lists and cache
# kept under the build folder: the system's package sources are not touched. Each package is
# rebuilt only when its version, its recipe here or a package before it changed; when nothing
# did, the run ends at once.
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
for tool in emcc emcmake tclsh dpkg-source cc make cmake; do
  command -v "$tool" >/dev/null ||
    { echo "web-deps: error: $tool is missing (run scripts/install-deps.sh --web)" >&2; exit 1; }
done
# shellcheck source=env.sh
. "$HERE/env.sh" "${1:-}"

JOBS=4
DEPS="$BM_WEB_DIR/deps"
P="$BM_WEB_PREFIX"
mkdir -p "$DEPS/src" "$DEPS/logs" "$P"

log() { echo "web-deps: $*"; }
die() { echo "web-deps: error: $*" >&2; exit 1; }

# Source package and version of each library, read from the installed -dev package.
ORDER=(sqlite sdl2 freetype harfbuzz sdl2_ttf sdl2_image sdl2_mixer)
declare -A DEV=(
  [sdl2]=libsdl2-dev [freetype]=libfreetype-dev [harfbuzz]=libharfbuzz-dev
  [sdl2_ttf]=libsdl2-ttf-dev [sdl2_image]=libsdl2-image-dev [sdl2_mixer]=libsdl2-mixer-dev
  [sqlite]=libsqlite3-dev
)
declare -A SRC VER
for k in "${ORDER[@]}"; do
  line="$(dpkg-query -W -f='${source:Package} ${source:Version}' "${DEV[$k]}" 2>/dev/null)" ||
    die "${DEV[$k]} is not installed (run scripts/install-deps.sh)"
  SRC[$k]="${line% *}"
  VER[$k]="${line#* }"
done

# What every package's build depends on besides its own recipe.
common_key="$(cat "$HERE/env.sh" "$HERE/debian-src.sources" | sha256sum | cut -c1-16) $(emcc -dumpversion)"

key_of() {  # key_of PACKAGE PREVIOUS_KEY
  { echo "$2 $common_key ${SRC[$1]} ${VER[$1]}"; declare -f "build_$1"; declare -f cmake_build; } |
    sha256sum | cut -c1-16
}

APT_OPTS=(
  -o "Dir::Etc::SourceList=$HERE/debian-src.sources"
  -o "Dir::Etc::SourceParts=$DEPS/apt/sources.list.d"
  -o "Dir::State::Lists=$DEPS/apt/lists"
  -o "Dir::Cache=$DEPS/apt/cache"
)
apt_updated=0

fetch_source() {  # fetch_source PACKAGE: unpacks the Debian source, sets SRCDIR
  local k=$1 src=${SRC[$1]} ver=${VER[$1]}
  local upstream=${ver#*:}
  upstream=${upstream%-*}
  SRCDIR="$DEPS/src/$src-$ver"
  [ -e "$SRCDIR/.unpacked" ] && return 0
  if [ $apt_updated -eq 0 ]; then
    mkdir -p "$DEPS/apt/sources.list.d" "$DEPS/apt/lists/partial" "$DEPS/apt/cache/archives/partial"
    # Private lists and cache: this needs no root.
    apt-get update -q "${APT_OPTS[@]}" >"$DEPS/logs/apt-update.log" 2>&1 ||
      die "apt-get update failed, see $DEPS/logs/apt-update.log"
    apt_updated=1
  fi
  local dl="$DEPS/src/download"
  rm -rf "$dl" "$SRCDIR"
  mkdir -p "$dl"
  (cd "$dl" && apt-get source -q --download-only "${APT_OPTS[@]}" "$src=$ver") \
    >"$DEPS/logs/$k.fetch.log" 2>&1 || die "apt-get source $src=$ver failed, see $DEPS/logs/$k.fetch.log"
  dpkg-source -x "$dl/${src}_${upstream}"*.dsc "$SRCDIR" >>"$DEPS/logs/$k.fetch.log" 2>&1 ||
    die "dpkg-source -x $src failed, see $DEPS/logs/$k.fetch.log"
  rm -rf "$dl"
  touch "$SRCDIR/.unpacked"
}

cmake_build() {  # cmake_build PACKAGE CMAKE_ARGS...: configure, build and install in the prefix
  local k=$1
  shift
  local b="$DEPS/build/$k"
  rm -rf "$b"
  emcmake cmake -S "$SRCDIR" -B "$b" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$P" -DCMAKE_PREFIX_PATH="$P" -DCMAKE_FIND_ROOT_PATH="$P" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@"
  cmake --build "$b" -j"$JOBS"
  cmake --install "$b"
}

build_sdl2() {
  cmake_build sdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=OFF
  # Link flags SDL2 needs: no built-in SDL of the toolchain, and the JavaScript helpers its audio
  # calls. A response file, because build tools mangle the '$' in these names.
  printf '%s\n' '-sUSE_SDL=0' '-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=$autoResumeAudioContext,$dynCall' \
    >"$P/lib/sdl2-link.rsp"
}

build_freetype() {
  cmake_build freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

build_harfbuzz() {
  # The page runs on one thread; with Threads found its CMake config asks every user for them.
  cmake_build harfbuzz -DCMAKE_DISABLE_FIND_PACKAGE_Threads=ON -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF \
    -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF -DHB_BUILD_TESTS=OFF
}

build_sdl2_ttf() {
  cmake_build sdl2_ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF
}

build_sdl2_image() {
  # SVG through its own reader, PNG through the bundled stb_image: no image libraries needed.
  # "Vendored" keeps its CMake config from asking the user's project for a libpng it never used.
  local off=()
  for f in AVIF GIF JPG JXL LBM PCX PNM QOI TGA TIF WEBP XCF XPM XV; do off+=("-DSDL2IMAGE_$f=OFF"); done
  cmake_build sdl2_image -DSDL2IMAGE_VENDORED=ON -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_BACKEND_STB=ON \
    -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_BMP=ON "${off[@]}"
}

build_sdl2_mixer() {
  # WAV, and Ogg Vorbis through the bundled stb_vorbis (no libogg/libvorbis needed).
  cmake_build sdl2_mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB \
    -DSDL2MIXER_WAVE=ON
}

build_sqlite() {
  # The single-file sqlite3.c is made from the source tree with the host compiler and tclsh;
  # only that file is compiled for WebAssembly. No threads in the browser build.
  local b="$DEPS/build/sqlite"
  rm -rf "$b"
  mkdir -p "$b"
  (cd "$b" && "$SRCDIR/configure" --disable-tcl --disable-readline && make -j"$JOBS" sqlite3.c)
  emcc -O2 -c "$b/sqlite3.c" -o "$b/sqlite3.o" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
    -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_ENABLE_JSON1
  mkdir -p "$P/include" "$P/lib/pkgconfig"
  rm -f "$P/lib/libsqlite3.a"
  emar rcs "$P/lib/libsqlite3.a" "$b/sqlite3.o"
  cp "$b/sqlite3.h" "$b/sqlite3ext.h" "$P/include/"
  local v=${VER[sqlite]%-*}
  cat >"$P/lib/pkgconfig/sqlite3.pc" <<EOF
prefix=$P
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: SQLite
Description: SQL database engine (WebAssembly, static)
Version: ${v#*:}
Libs: -L\${libdir} -lsqlite3
Cflags: -I\${includedir}
EOF
}

write_use_notes() {
  cat >"$P/README-USE.txt" <<EOF2
Static WebAssembly builds of SDL2 ${VER[sdl2]}, SDL2_image ${VER[sdl2_image]} (SVG, PNG),
SDL2_ttf ${VER[sdl2_ttf]} with HarfBuzz ${VER[harfbuzz]} and FreeType ${VER[freetype]},
SDL2_mixer ${VER[sdl2_mixer]} (WAV, Ogg Vorbis) and SQLite ${VER[sqlite]} (no threads),
made by scripts/web/build-deps.sh from Debian's sources.

Environment: . scripts/web/env.sh [BUILD_WEB_DIR]
  (exports NODE_PATH=/usr/share/nodejs, EM_CACHE=BUILD_WEB_DIR/emcache seeded with links to
  Debian's prebuilt system libraries, and EM_FROZEN_CACHE= so that missing variants can be built)

Configure:
  emcmake cmake -S . -B build-web/game -DCMAKE_BUILD_TYPE=Release \\
    -DCMAKE_PREFIX_PATH=$P -DCMAKE_FIND_ROOT_PATH=$P
  (emcmake passes -DCMAKE_TOOLCHAIN_FILE=$BM_WEB_TOOLCHAIN)

Find and link:
  find_package(SDL2 REQUIRED CONFIG)        -> SDL2::SDL2-static (SDL2::SDL2main not needed)
  find_package(SDL2_image REQUIRED CONFIG)  -> SDL2_image::SDL2_image-static
  find_package(SDL2_ttf REQUIRED CONFIG)    -> SDL2_ttf::SDL2_ttf-static (pulls HarfBuzz, FreeType)
  find_package(SDL2_mixer REQUIRED CONFIG)  -> SDL2_mixer::SDL2_mixer-static
  find_package(SQLite3 REQUIRED)            -> SQLite::SQLite3
  Include style: #include <SDL.h> (include/SDL2 is on the targets' include path).
  pkg-config files are in lib/pkgconfig (sdl2, freetype2, harfbuzz, sqlite3).

Link options (the executable):
  "@$P/lib/sdl2-link.rsp"   (-sUSE_SDL=0 and the JS helpers SDL2's audio calls; required)
  -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web, and --preload-file DIR@/PATH for assets.
  Not needed for SDL's GLES2 renderer: -sFULL_ES2, -sMAX_WEBGL_VERSION=2.
  Never -sUSE_SDL=2 or other ports: they download from the internet.

SQLite is built with SQLITE_THREADSAFE=0 and without extension loading (unix VFS on
emscripten's file system; journal_mode=WAL opens, writes and reads back there).
EOF2
}

STAMP="$P/.deps-stamp"
key=start
keys=()
for k in "${ORDER[@]}"; do
  key="$(key_of "$k" "$key")"
  keys+=("$k=$key")
done
# The last line also covers the rest of this script (the notes).
all="all=$(sha256sum "${BASH_SOURCE[0]}" | cut -c1-16)-$key"
if [ -f "$STAMP" ] && [ "$(tail -n1 "$STAMP")" = "$all" ]; then
  log "prefix up to date: $P"
  exit 0
fi
[ ! -f "$STAMP" ] || sed -i '/^all=/d' "$STAMP"

# A recipe is reused while its key and every key before it stay the same.
start_all=$SECONDS
rebuild=0
for i in "${!ORDER[@]}"; do
  k=${ORDER[$i]}
  if [ $rebuild -eq 0 ] && [ -f "$STAMP" ] && grep -qxF "${keys[$i]}" "$STAMP"; then
    log "$k ${VER[$k]}: reused"
    continue
  fi
  if [ $rebuild -eq 0 ] && [ "$i" -eq 0 ]; then
    # Everything gets built again: start from an empty prefix, with no files of older builds.
    rm -rf "$P"
    mkdir -p "$P"
  fi
  rebuild=1
  t0=$SECONDS
  fetch_source "$k"
  # Drop this key and everything after it, so a failed run leaves no stale ones behind.
  if [ -f "$STAMP" ]; then
    awk -v stop="$k=" 'index($0, stop) == 1 { exit } { print }' "$STAMP" >"$STAMP.tmp"
    mv "$STAMP.tmp" "$STAMP"
  fi
  # Not under `||`: that would switch off -e inside the recipe.
  set +e
  (set -e; "build_$k") >"$DEPS/logs/$k.log" 2>&1
  rc=$?
  set -e
  if [ $rc -ne 0 ]; then
    tail -n 30 "$DEPS/logs/$k.log" >&2
    die "$k ${VER[$k]} failed, see $DEPS/logs/$k.log"
  fi
  echo "${keys[$i]}" >>"$STAMP"
  log "$k ${VER[$k]}: built in $((SECONDS - t0)) s"
done
write_use_notes
echo "$all" >>"$STAMP"
log "prefix ready in $((SECONDS - start_all)) s: $P"
