#!/bin/sh
# Cross-builds Qt for 64-bit Windows from Debian's own qt6-base source, the same version as the
# host's Qt, with MinGW-w64, into a cache folder outside the checkout. Only what Zinobra and its
# tests use is built: Core, Gui, Widgets, Test, the Windows platform plugin, the ICO image plugin
# and the Windows styles. Does nothing when the cache already holds this build.
#
# Usage: scripts/build-windows-qt.sh        prints the Qt prefix; its log goes to standard error
# The cache folder is $ZINOBRA_WINDOWS_QT_CACHE, or ~/.cache/zinobra (XDG_CACHE_HOME respected).
set -eu
# Standard output carries the prefix alone, so a caller can take it with $(...).
exec 3>&1 1>&2
project=$(cd "$(dirname "$0")/.." && pwd)
. "$project/scripts/deps.sh"
# shellcheck disable=SC2086
install_packages $windows_qt_packages

# The machine's own Qt (an arm64 one may be installed beside it, for the arm64 package).
version=$(dpkg-query -W -f='${Version}' "qt6-base-dev:$(dpkg --print-architecture)")
cache=${ZINOBRA_WINDOWS_QT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zinobra}
prefix="$cache/qt-$version-mingw64"
options="-DBUILD_SHARED_LIBS=ON -DCMAKE_BUILD_TYPE=Release -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF
    -DFEATURE_xml=OFF -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_vulkan=OFF
    -DFEATURE_tabletevent=OFF -DFEATURE_system_freetype=OFF -DFEATURE_gif=OFF
    -DFEATURE_jpeg=OFF -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_png=OFF -DFEATURE_opengl=ON"
# The stamp names the source and the options, so a changed build is made anew.
# shellcheck disable=SC2086,SC2116 # echo folds the options' line breaks and runs of blanks
stamp="qt6-base $version; $(echo $options)"
if [ -f "$prefix/zinobra-stamp" ] && [ "$(cat "$prefix/zinobra-stamp")" = "$stamp" ]; then
    echo "$prefix" >&3
    exit 0
fi

# The build folder stays until the build has succeeded, so a run that failed or was stopped
# goes on where it was.
work="$cache/qt-$version-build"
if [ ! -f "$work/zinobra-stamp" ] || [ "$(cat "$work/zinobra-stamp")" != "$stamp" ]; then
    rm -rf "$work"
    mkdir -p "$work"
    echo "$stamp" >"$work/zinobra-stamp"
fi

# Debian's source through apt, with a private list of deb-src entries: the system's apt
# configuration stays as it is. The entries take the archives (mirror, proxy) that the system's
# own apt uses for this release, whatever form its sources are written in.
source_dir=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*')
if [ -z "$source_dir" ]; then
    apt="$work/apt"
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial"
    . /etc/os-release
    keyring=/usr/share/keyrings/debian-archive-keyring.gpg
    # shellcheck disable=SC2016 # apt fills in the $(...) fields itself
    apt-get indextargets --no-release-info --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' |
        awk -v suite="$VERSION_CODENAME" -v keyring="$keyring" '
            $3 == "main" && ($2 == suite || $2 == suite "-updates" || $2 == suite "-security") {
                print "deb-src [signed-by=" keyring "] " $1 " " $2 " main" }' |
        sort -u >"$apt/sources.list"
    if [ ! -s "$apt/sources.list" ]; then
        echo "apt knows no archive for $VERSION_CODENAME main, from which to fetch Qt's source" >&2
        exit 1
    fi
    set -- -o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts=/nonexistent \
        -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" -o APT::Sandbox::User=root
    apt-get "$@" update -q
    (cd "$work" && apt-get "$@" source -q "qt6-base=$version")
    source_dir=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*')
fi

# The toolchain file lives in the cache, since the Qt it builds records its path.
rm -rf "$prefix"
mkdir -p "$prefix"
cp "$project/cmake/mingw-w64-x86_64.cmake" "$prefix/mingw-w64-x86_64.cmake"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
# shellcheck disable=SC2086
cmake -S "$source_dir" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$prefix/mingw-w64-x86_64.cmake" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$multiarch/cmake" $options
cmake --build "$work/build"
cmake --install "$work/build"
echo "$stamp" >"$prefix/zinobra-stamp"
rm -rf "$work"
echo "$prefix" >&3
