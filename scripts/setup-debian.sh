#!/usr/bin/env bash
# Installs every Debian package the build, the editor and the tests need.
# Idempotent: packages already present are not fetched again, and the package
# lists are refreshed at most once per run, only when something is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  # the project's changes to a copy of the framework's modules (without it they compile as installed)
  patch
  clang-14 libclang-rt-14-dev llvm-14 libexpat1-dev
  # the map fuzz targets' check of the JSON the tool writes
  libyajl-dev
  juce-modules-source juce-tools
  libcurl4-gnutls-dev libasound2-dev libfreetype-dev libfontconfig1-dev
  libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev
  libpng-dev libjpeg-dev
  libgtest-dev googletest
  xvfb xdotool x11-utils imagemagick
  openssl ca-certificates python3 procps
  # the tests run as an ordinary user, in a copy of the tree (scripts/as-test-user.sh)
  rsync util-linux passwd
  fonts-dejavu-core
  # scripts/make-icons.sh
  librsvg2-bin
  # the install and the Debian package: making them, and checking them as the desktop would
  desktop-file-utils appstream libxml2-utils shared-mime-info
  man-db groff-base bash-completion file gzip
  dpkg-dev lintian binutils
  # the Windows programs, cross-built (scripts/build-windows.sh), tested under Wine and packaged
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 nsis
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "setup: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi

echo "setup: installing ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
