# shellcheck shell=sh
# Sourced by the tests of the Debian package, which scripts/package.sh makes from a copy of the
# checkout; the test debian_package_build makes the one that the others check.

# copy_checkout SOURCE DEST: the checkout as it stands, without its history and its build
# folders (any with a CMake cache, and those that .gitignore names).
copy_checkout() {
    mkdir -p "$2"
    for entry in "$1"/* "$1"/.[!.]*; do
        case ${entry##*/} in .git | .cache | build* | compile_commands.json | '*' | '.[!.]*') continue ;; esac
        [ ! -f "$entry/CMakeCache.txt" ] || continue
        cp -R "$entry" "$2/"
    done
}

# package_folder BUILD_DIR: the folder in which debian_package_build made the package.
package_folder() {
    echo "$1/debian-package"
}

# built_deb BUILD_DIR: the path of the .deb that debian_package_build made (as package.sh
# printed it last); fails when there is none.
built_deb() {
    built_deb_path=$(tail -n 1 "$(package_folder "$1")/package.log" 2>/dev/null || true)
    if [ ! -f "$built_deb_path" ]; then
        echo "no Debian package: the test debian_package_build made none" >&2
        return 1
    fi
    echo "$built_deb_path"
}

# debian_tree SOURCE_DIR [--include PKG[,PKG...]]: sets tree_tarball to a tarball of a minimal
# Debian of this machine's release and architecture, with the packages named in it (made once
# by scripts/debian-tarball.sh, then taken from its cache). Where no such tree can be made here,
# says why and ends the test as skipped (77).
debian_tree() {
    tree_script="$1/scripts/debian-tarball.sh"
    shift
    tree_status=0
    # shellcheck disable=SC2034 # read by the scripts that source this
    tree_tarball=$("$tree_script" "$(sed -n 's/^VERSION_CODENAME=//p' /etc/os-release)" \
        "$(dpkg --print-architecture)" "$@") || tree_status=$?
    case $tree_status in
    0) ;;
    77) echo "SKIP: no Debian tree to try the package in (see above)"; exit 77 ;;
    *) echo "FAIL: scripts/debian-tarball.sh exited with $tree_status"; exit 1 ;;
    esac
}

# simulate_install WORK TARBALL APT_ARGUMENT...: apt's plan (apt-get --simulate install) on the
# dpkg state and package lists of the Debian tree in TARBALL, unpacked in the new folder WORK,
# as on a machine of this release where neither zinobra nor anything beyond the tree is
# installed, whatever is installed here and whichever architectures dpkg has here. Needs no
# root; prints apt's output.
simulate_install() {
    mkdir "$1" "$1/cache"
    tar -x -C "$1" -f "$2" ./etc/apt ./var/lib/dpkg ./var/lib/apt/lists
    cat >"$1/apt.conf" <<CONF
Dir "$1/";
Dir::State::status "$1/var/lib/dpkg/status";
Dir::Cache "$1/cache/";
Debug::NoLocking "true";
APT::Architecture "$(head -n 1 "$1/var/lib/dpkg/arch")";
APT::Architectures { $(sed 's/.*/"&";/' "$1/var/lib/dpkg/arch" | tr '\n' ' ')};
CONF
    simulate_work=$1
    shift 2
    APT_CONFIG="$simulate_work/apt.conf" LC_ALL=C apt-get install --simulate \
        --no-install-recommends "$@"
}
