#!/bin/sh
# Makes a minimal Debian tree as a tarball, once, and prints its path as the last line: Debian
# SUITE for ARCH (with ARCH2 beside it as a foreign architecture, and the packages named
# installed), made by mmdebstrap from the archive that this machine's apt uses. The tarball is
# kept in ${XDG_CACHE_HOME:-$HOME/.cache}/zinobra/debian/, named by a hash of everything it is
# made from, so a change to any of that makes a new one, and later calls reuse it.
# Usage: debian-tarball.sh SUITE ARCH [--foreign-arch ARCH2] [--include PKG[,PKG...]]
# Exits with 77 where it cannot work here (mmdebstrap missing; neither root nor user namespaces
# with subordinate ids), saying why; with 2 on wrong arguments, 1 when mmdebstrap fails.
set -eu
usage="usage: debian-tarball.sh SUITE ARCH [--foreign-arch ARCH2] [--include PKG[,PKG...]]"
[ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }
suite=$1
arch=$2
shift 2
foreign=""
includes=""
while [ $# -gt 0 ]; do
    case $1 in
    --foreign-arch) [ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }; foreign=$2; shift 2 ;;
    --include) [ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }; includes="$includes,$2"; shift 2 ;;
    *) echo "$usage" >&2; exit 2 ;;
    esac
done
cannot() {
    echo "debian-tarball.sh: cannot make a Debian tree here: $*" >&2
    exit 77
}

command -v mmdebstrap >/dev/null 2>&1 || cannot "mmdebstrap is missing (apt-get install mmdebstrap)"
# Without root, mmdebstrap's unshare mode maps the tree's users onto this user's subordinate ids
# (/etc/subuid, /etc/subgid) through newuidmap, in a user namespace.
if [ "$(id -u)" -eq 0 ]; then
    mode=root
else
    mode=unshare
    user=$(id -un)
    command -v newuidmap >/dev/null 2>&1 || cannot "newuidmap is missing (apt-get install uidmap)"
    grep -q "^$user:" /etc/subuid 2>/dev/null ||
        cannot "no subordinate user ids for $user in /etc/subuid (usermod --add-subuids)"
    grep -q "^$user:" /etc/subgid 2>/dev/null ||
        cannot "no subordinate group ids for $user in /etc/subgid (usermod --add-subgids)"
    unshare --user --map-root-user true 2>/dev/null ||
        cannot "this kernel or container does not let $user make user namespaces"
fi

# The archive as this machine's apt has it, as one-line sources (deb822 files and one-line
# lists alike): each "deb [signed-by=KEYRING] URI SUITE COMPONENTS". A SUITE other than the
# machine's own release is taken from the same archive, its release alone (updates and
# security archives are named by release and may be absent from a dated mirror).
machine_sources() {
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        # Stanzas are separated by blank lines; a Signed-By that holds a key itself is left out.
        awk '
            function flush() {
                if (types ~ /(^| )deb( |$)/ && enabled != "no")
                    for (i = 1; i <= n_uris; i++)
                        for (j = 1; j <= n_suites; j++)
                            print "deb" (key ? " [signed-by=" key "]" : "") " " uri[i] " " \
                                suites[j] " " components
                types = ""; key = ""; components = ""; enabled = ""; n_uris = 0; n_suites = 0
            }
            /^[ \t]*#/ { next }
            /^[ \t]*$/ { flush(); next }
            /^[^ \t]/ {
                field = tolower($1)
                sub(/:$/, "", field)
                value = $0
                sub(/^[^:]*:[ \t]*/, "", value)
                if (field == "types") types = value
                else if (field == "uris") n_uris = split(value, uri, /[ \t]+/)
                else if (field == "suites") n_suites = split(value, suites, /[ \t]+/)
                else if (field == "components") components = value
                else if (field == "enabled") enabled = tolower(value)
                else if (field == "signed-by" && value ~ /^\//) key = value
            }
            END { flush() }
        ' "$file"
    done
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        sed -n 's/^[ \t]*\(deb[ \t].*\)/\1/p' "$file" | sed 's/[ \t]*#.*//'
    done
}
release=$(sed -n 's/^VERSION_CODENAME=//p' /etc/os-release 2>/dev/null)
if [ "$suite" = "$release" ]; then
    sources=$(machine_sources)
else
    # Options in brackets are kept; the suite is the field after the URI.
    sources=$(machine_sources | sed -n \
        "s/^\(deb\( \[[^]]*\]\)\{0,1\}\) \([^ ]*\) $release \(.*\)/\1 \3 $suite \4/p")
fi
[ -n "$sources" ] || cannot "no Debian archive for $suite in this machine's apt sources"

# The packages, sorted and without repeats, as mmdebstrap takes them.
includes=$(echo "$includes" | tr ', ' '\n' | sed '/^$/d' | LC_ALL=C sort -u | paste -sd, -)
architectures=$arch${foreign:+,$foreign}
# The tree's apt reads dated mirrors too, whose testing releases may be past their Valid-Until.
aptopt='Acquire::Check-Valid-Until "false"'
# What the tree is made from: this script, the mmdebstrap that makes it, and its arguments.
key=$(
    {
        cat "$0"
        mmdebstrap --version
        printf '%s\n' "$suite" "$architectures" "$includes" "$aptopt" "$sources"
    } | sha256sum | cut -c1-16
)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/zinobra/debian
tarball="$cache/$suite-$(echo "$architectures" | tr , +)-$key.tar"
if [ -f "$tarball" ]; then
    echo "$tarball"
    exit 0
fi

mkdir -p "$cache"
# Made under a name of its own and renamed when whole: two runs that make the same tarball at
# once each rename a whole one, and a run stopped half way leaves nothing under the name.
partial=$(mktemp "$tarball.XXXXXX")
log=$(mktemp "$tarball.log.XXXXXX")
trap 'rm -f "$partial" "$log"' EXIT
trap 'exit 1' HUP INT TERM
echo "making a Debian $suite tree for $architectures (once; kept as $tarball)" >&2
started=$(date +%s)
# The package lists stay in the tree, so that apt can install into it offline of this machine's.
# shellcheck disable=SC2086 # the sources are one mirror line each
if ! printf '%s\n' "$sources" | mmdebstrap --mode="$mode" --variant=minbase --format=tar \
    --architectures="$architectures" ${includes:+--include="$includes"} \
    --aptopt="$aptopt" --skip=cleanup/apt/lists \
    "$suite" "$partial" - >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "debian-tarball.sh: mmdebstrap failed to make the Debian $suite tree" >&2
    exit 1
fi
chmod 644 "$partial"
mv -f "$partial" "$tarball"
echo "made in $(($(date +%s) - started)) s: $(du -h "$tarball" | cut -f1)" >&2
echo "$tarball"
