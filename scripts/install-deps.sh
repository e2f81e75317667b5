#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and be tested.
# Does nothing when they are all there already.
set -euo pipefail

packages=(
  cmake ninja-build pkg-config g++ clang make lld
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6sql6-sqlite qt6-translations-l10n libsqlite3-dev
  qt6-tools-dev qt6-l10n-tools
  libsdl2-mixer-dev libasound2-dev timgm6mb-soundfont libfluidsynth3
  libespeak-ng-dev espeak-ng-data
  libmecab-dev mecab-ipadic-utf8
  libicu-dev
  mdbtools-dev
  fonts-ipafont-gothic fonts-noto-cjk
  xvfb xauth xdotool x11-utils openbox imagemagick sox sqlite3 python3
  python3-pyatspi at-spi2-core dbus
  desktop-file-utils appstream
  nodejs
)

# Debian 13 splits Qt's SVG image plugin out of the library, and SDL_mixer
# loads FluidSynth (above) only when a piece plays, recommending it only.
. /etc/os-release
(( ${VERSION_ID:-99} >= 13 )) && packages+=(qt6-svg-plugins)

# `install-deps.sh package`: also what building and checking the Debian
# package needs.
[[ ${1:-} == package ]] && packages+=(build-essential dpkg-dev debhelper fakeroot lintian mmdebstrap)

# npm, which brings the Jet reader's second opinion below, unless the
# installed Node.js carries its own.
command -v npm >/dev/null || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# mdb-reader, a JavaScript reader of Access files: test_jetreader reads the
# files it writes with it too, for everyone (npm's global folder).
if [[ ! -f "$(npm root -g)/mdb-reader/package.json" ]]; then
  echo "Installing mdb-reader for Node.js"
  $sudo npm install -g --no-audit --no-fund --loglevel=error mdb-reader@3
fi
