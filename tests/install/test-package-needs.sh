#!/bin/sh
# The Debian package is made whole, or not at all: with a tool that making it needs missing from
# the search path, or with a file that the program loads at run time held by no installed
# package, CPack fails, naming the package to install, and leaves no package behind.
# Usage: test-package-needs.sh BUILD_DIR
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# without TOOL: a search path that holds every program of this one but TOOL.
without() {
    bin="$work/without-$1"
    mkdir -p "$bin"
    old_ifs=$IFS
    IFS=:
    for folder in $PATH; do
        for program in "$folder"/*; do
            [ -e "$program" ] || continue
            name=${program##*/}
            [ "$name" = "$1" ] || [ -e "$bin/$name" ] || ln -s "$program" "$bin/$name"
        done
    done
    IFS=$old_ifs
    echo "$bin"
}

# A dpkg-query that knows no package for Qt's German texts, as where they are not installed.
unowned="$work/unowned-translations"
mkdir -p "$unowned"
cat >"$unowned/dpkg-query" <<STANDIN
#!/bin/sh
case "\$*" in *qtbase_de.qm*) echo "dpkg-query: no path found matching pattern \$*" >&2; exit 1 ;; esac
exec $(command -v dpkg-query) "\$@"
STANDIN
chmod +x "$unowned/dpkg-query"

failed=""
# case | search path | what the failure must name
while IFS='|' read -r case search_path names; do
    out="$work/$case"
    if PATH=$search_path cpack -G DEB -B "$out" --config "$build/CPackConfig.cmake" \
        >"$work/$case.log" 2>&1; then
        echo "FAIL ($case): CPack made a package"
        failed=yes
    elif ! grep -q "$names" "$work/$case.log"; then
        cat "$work/$case.log"
        echo "FAIL ($case): the failure does not name $names"
        failed=yes
    elif ls "$out"/*.deb >/dev/null 2>&1; then
        echo "FAIL ($case): a package was left behind: $(ls "$out"/*.deb)"
        failed=yes
    else
        echo "ok ($case): $(grep -m 1 "$names" "$work/$case.log" | sed 's/^ *//')"
    fi
done <<CASES
no dpkg-shlibdeps|$(without dpkg-shlibdeps)|install dpkg-dev
no file|$(without file)|install file
no package of Qt's German texts|$unowned:$PATH|install qt6-translations-l10n
CASES
[ -z "$failed" ]
