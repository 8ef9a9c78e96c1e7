# shellcheck shell=sh
# Sourced by the package tests, which run on a private Xvfb server whose screen they can read
# (with-xvfb.sh --screen-file) in a fresh Wine prefix (with-wine.sh): they drive Zinobra under
# Wine through the X server only, as a user would with mouse and keyboard, and judge it by what
# the screen shows, the files it leaves and its exit status.
. "$(dirname "$0")/../../support/wait.sh"
. "$(dirname "$0")/../../support/x-actions.sh"
. "$(dirname "$0")/../../support/x-user.sh"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# check_newer PACKAGE EXECUTABLE: the package was made after the last build of the executable.
check_newer() {
    [ -f "$1" ] || fail "$1 is missing: make it with scripts/build-windows.sh"
    [ -n "$(find "$1" -newer "$2")" ] ||
        fail "$1 is older than $2: make it anew with scripts/build-windows.sh"
}

# check_layout FOLDER [NAME...]: the folder holds, at its top, exactly what Windows users
# expect of a program's folder (the program, its icon, the DLLs, Qt's plugin and translation
# folders and the licences) and the NAMEs given.
check_layout() {
    folder=$1
    shift
    expected="LICENSE.txt Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll THIRD-PARTY.txt icon.ico
        imageformats libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll licenses platforms
        styles translations zinobra.exe $*"
    # shellcheck disable=SC2086 # one name a word
    expected=$(printf '%s\n' $expected | LC_ALL=C sort)
    found=$(cd "$folder" && find . -mindepth 1 -maxdepth 1 | sed 's|^\./||' | LC_ALL=C sort)
    # shellcheck disable=SC2086 # the names on one line
    [ "$found" = "$expected" ] ||
        fail "the top of $folder holds:" $found "; expected:" $expected
    for file in platforms/qwindows.dll imageformats/qico.dll translations/qtbase_de.qm \
        licenses/LGPL-3.txt; do
        [ -f "$folder/$file" ] || fail "no $file in $folder"
    done
    # qwindowsvistastyle.dll up to Qt 6.6, qmodernwindowsstyle.dll from Qt 6.7 on.
    [ -n "$(find "$folder/styles" -name 'q*windows*style.dll')" ] ||
        fail "no Windows style in $folder/styles"
}

# german_locale: prints the environment for a Windows in German under Wine, which takes its
# locale from the Unix one: a German UTF-8 locale made in the Wine prefix.
german_locale() {
    if [ ! -d "$WINEPREFIX/locale/de_DE.UTF-8" ]; then
        mkdir -p "$WINEPREFIX/locale"
        localedef -i de_DE -f UTF-8 "$WINEPREFIX/locale/de_DE.UTF-8" >&2 ||
            fail "no German locale (Debian's locales package)"
    fi
    echo "LOCPATH=$WINEPREFIX/locale LC_ALL=de_DE.UTF-8"
}

# wait_for_wine: waits for every process of the Wine prefix to end.
wait_for_wine() {
    within "Wine's processes to end" wineserver -w || fail "Wine's processes did not end"
}

# run_wine WHAT COMMAND...: runs a Wine program to its end, then waits for all it started in the
# prefix. Its exit status is not judged (the callers judge by what it leaves), only its time.
run_wine() {
    run_what=$1
    shift
    run_status=0
    within "$run_what" "$@" || run_status=$?
    [ "$run_status" -ne 124 ] || fail "$run_what did not end"
    wait_for_wine
}

# check_trace TRACE FOLDER FILE...: Wine's trace (WINEDEBUG=+file,+loaddll) shows the program
# loading each DLL FILE, or opening each other FILE, from FOLDER (the tail of a Windows path,
# written with /).
check_trace() {
    trace=$1
    folder=$2
    shift 2
    for file in "$@"; do
        awk -v want="$folder/$file\"" '
            { line = $0; gsub(/\\\\/, "/", line) }
            index(line, "Loaded L\"") && index(line, want) { found = 1; exit }
            index(line, "CreateFileW L\"") && index(line, want) {
                thread = substr(line, 1, 5)
                next
            }
            thread != "" && substr(line, 1, 5) == thread && index(line, "CreateFileW returning") {
                if ($NF !~ /^F+$/) { found = 1; exit }
                thread = ""
            }
            END { exit !found }' "$trace" || fail "Zinobra did not take $file from $folder"
    done
}
