#!/usr/bin/env bash
# Cross-builds the Windows programs from Debian into ./build-windows: bin/KelvoProX.exe (the
# editor, no console window) and bin/tesk.exe, 64-bit with the C and C++ runtimes linked in, the
# test programs that run under Wine, and the installer KelvoPro-XS-Tesk-<version>-setup.exe.
#
# The libraries Debian carries for Linux only (expat, curl, libpng, libjpeg-turbo) are compiled
# for Windows from Debian's own source packages, fetched with apt-get through a private apt
# state in build-windows/apt (the machine's own package lists are not touched) and unpacked
# with Debian's patches into build-windows/sources. Nothing is downloaded from anywhere else.
#
# Options: --no-installer  skip the installer
set -euo pipefail
cd "$(dirname "$0")/.."

installer=1
for argument in "$@"; do
    case "$argument" in
        --no-installer) installer=0 ;;
        *) echo "build-windows: unknown option $argument" >&2; exit 2 ;;
    esac
done

bash scripts/setup-debian.sh

out=build-windows
mkdir -p "$out"
out=$(cd "$out" && pwd)
source_packages=(expat curl libpng1.6 libjpeg-turbo)

# --- Debian's sources, through a private apt state ---------------------------------------------
apt_root="$out/apt"
apt_options=(
    -o "Dir::State=$apt_root/state"
    -o "Dir::Cache=$apt_root/cache"
    -o "Dir::Etc::SourceList=/dev/null"
    -o "Dir::Etc::SourceParts=$apt_root/sources.list.d"
    -o "Dir::Etc::Preferences=/dev/null"
    -o "Dir::Etc::PreferencesParts=$apt_root/preferences.d"
    -o "APT::Sandbox::User=root"
)

# The deb-src entries of the archives the machine already installs from: Debian's own, taken
# from its deb822 or one-line sources, with the same addresses, suites, components and keys.
write_source_entries() {
    local target="$1"
    : > "$target"
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        awk 'BEGIN { RS = ""; ORS = "\n\n" }
             /(^|\n)URIs:[^\n]*debian\.org/ && /(^|\n)Types:[^\n]*deb/ {
                 sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$file" >> "$target"
    done
    local list
    for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$list" ] || continue
        grep -E '^deb[[:space:]][^#]*debian\.org' "$list" \
            | sed -E 's/^deb([[:space:]])/deb-src\1/' >> "$apt_root/sources.list.d/debian-src.list" || true
    done
}

fetch_sources() {
    local stamp="$out/sources/.fetched"
    if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "${source_packages[*]}" ]; then
        return 0
    fi

    rm -rf "$apt_root" "$out/sources"
    mkdir -p "$apt_root/state/lists/partial" "$apt_root/cache/archives/partial" \
             "$apt_root/sources.list.d" "$apt_root/preferences.d" "$out/sources/download"
    write_source_entries "$apt_root/sources.list.d/debian-src.sources"
    if ! grep -q . "$apt_root"/sources.list.d/* 2>/dev/null; then
        echo "build-windows: no Debian archive found in /etc/apt to take sources from" >&2
        exit 1
    fi

    echo "build-windows: fetching Debian's sources of ${source_packages[*]}"
    apt-get "${apt_options[@]}" -qq update

    local package version fetched
    for package in "${source_packages[@]}"; do
        fetched=0
        # Newest first; a mirror may list a security update it does not carry yet.
        for version in $(apt-cache "${apt_options[@]}" showsrc --only-source "$package" \
                             | sed -n 's/^Version: //p' | sort -u -r -V); do
            if (cd "$out/sources/download" && apt-get "${apt_options[@]}" -qq --download-only source "$package=$version" > /dev/null 2>&1); then
                fetched=1
                break
            fi
        done
        if [ "$fetched" -ne 1 ]; then
            echo "build-windows: Debian's source of $package could not be fetched" >&2
            exit 1
        fi
        local dsc
        dsc=$(ls "$out/sources/download/${package}_"*.dsc | head -n 1)
        dpkg-source --no-check -x "$dsc" "$out/sources/$package" > /dev/null
        echo "build-windows: $(basename "$dsc" .dsc)"
    done

    echo "${source_packages[*]}" > "$stamp"
}

fetch_sources

# --- the programs and the tests ----------------------------------------------------------------
# ccache, where there is one, keeps a rebuild (in this clone or another) short.
launcher=()
if command -v ccache > /dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
fi

cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/windows/mingw-w64.cmake" \
    -DTESK_WINDOWS_SOURCES="$out/sources" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$PWD/scripts/wine-run.sh" \
    "${launcher[@]}" > "$out/configure.log" 2>&1 || {
    cat "$out/configure.log" >&2
    echo "build-windows: CMake configuration failed (log above)" >&2
    exit 1
}

targets=(KelvoProX tesk unit-test-programs)
[ "$installer" -eq 1 ] && targets+=(installer)
cmake --build "$out" --parallel "$(nproc)" --target "${targets[@]}"
