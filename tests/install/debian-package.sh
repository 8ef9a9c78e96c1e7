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
