# Debian's source packages, fetched without touching the machine's apt configuration and
# without root: sourced by scripts/web.sh (the libraries it builds for WebAssembly) and by
# scripts/suites.sh (the conformance suites the tests read). The caller sets debian_state, the
# folder that holds the private apt state, the downloads and their logs.

# deb-src lines for the Debian mirror this machine's apt already uses: every enabled `deb`
# entry for the release itself (not its -updates or -security suites), in either format.
source_entries() {
    local codename
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    [ -n "$codename" ] || { echo "cannot tell the Debian release from /etc/os-release" >&2; return 1; }
    local file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        # deb [options] URI suite components...
        awk -v suite="$codename" '
            $1 == "deb" {
                options = ""; i = 2
                if ($2 ~ /^\[/) { while ($i !~ /\]$/) { options = options $i " "; i++ }
                                  options = options $i " "; i++ }
                if ($(i + 1) == suite) print "deb-src " options $i " " suite " main"
            }' "$file"
    done
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        # Stanzas of "Field: value" lines, separated by blank lines.
        awk -v suite="$codename" '
            function flush() {
                if (types ~ /(^| )deb( |$)/ && (" " suites " ") ~ (" " suite " ") &&
                    enabled != "no" && uris != "") {
                    n = split(uris, list, " ")
                    for (j = 1; j <= n; j++)
                        print "deb-src " (signed ~ /^\// ? "[signed-by=" signed "] " : "") \
                              list[j] " " suite " main"
                }
                types = suites = uris = signed = enabled = ""
            }
            /^[ \t]*$/ { flush(); next }
            /^#/ { next }
            { field = tolower($1); sub(/^[^:]*:[ \t]*/, ""); value = $0 }
            field == "types:" { types = value }
            field == "suites:" { suites = value }
            field == "uris:" { uris = value }
            field == "signed-by:" { signed = value }
            field == "enabled:" { enabled = tolower(value) }
            END { flush() }' "$file"
    done
}

# apt with a private list of sources and its own state under $debian_state/apt: the machine's
# apt configuration is left as it is, and no root is needed.
apt_private=()
prepare_sources() {
    [ ${#apt_private[@]} -eq 0 ] || return 0
    local dir=$debian_state/apt
    mkdir -p "$dir/lists/partial" "$dir/cache/archives/partial"
    source_entries | sort -u > "$dir/sources.list"
    if [ ! -s "$dir/sources.list" ]; then
        echo "no Debian mirror found in /etc/apt/sources.list or /etc/apt/sources.list.d" >&2
        return 1
    fi
    apt_private=(-o "Dir::Etc::SourceList=$dir/sources.list" -o "Dir::Etc::SourceParts=$dir/none"
                 -o "Dir::State::Lists=$dir/lists" -o "Dir::Cache=$dir/cache"
                 -o "Debug::NoLocking=1" -o "APT::Sandbox::User=$(id -un)")
    echo "Reading the source package lists of $(wc -l < "$dir/sources.list") Debian mirror entries ..."
    apt-get "${apt_private[@]}" update -q > "$dir/update.log" 2>&1 || {
        cat "$dir/update.log" >&2
        return 1
    }
}

# Downloads Debian's source package $1 and unpacks it, Debian's patches applied, into $2.
fetch_source() {
    local package=$1 dest=$2
    prepare_sources
    local downloads=$debian_state/src/$package
    rm -rf "$downloads" "$dest"
    mkdir -p "$downloads"
    (cd "$downloads" && apt-get "${apt_private[@]}" source --download-only -q "$package") \
        > "$debian_state/$package-download.log" 2>&1 || {
        cat "$debian_state/$package-download.log" >&2
        return 1
    }
    dpkg-source --no-check -x "$downloads"/*.dsc "$dest" > /dev/null
}
