#!/usr/bin/env bash
# The Debian package as a school installs it: lintian finds no error and no
# warning; then, in a fresh minimal Debian 12 system made with mmdebstrap,
# `apt-get install ./erabota_*.deb` brings in everything the game needs, the
# data maker makes a demo class, the roster is exported without a display,
# and a purge leaves none of the package's files behind.
#
#   scripts/test-package.sh BUILD_DIR
#
# Needs root (for the chroot), lintian, mmdebstrap and Debian's package
# mirrors; takes several minutes.
set -euo pipefail
build_dir=$1
deb=$(ls "$build_dir"/erabota_*_amd64.deb | tail -1)
echo "package: $deb"

lintian --fail-on error,warning --info "$deb"
echo "lintian: no error, no warning"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
system=$work/system
cp "$deb" "$work/erabota.deb"

# The system is made and used in one run, so that nothing is left mounted.
mmdebstrap --quiet --variant=apt --mode=root bookworm "$system" \
  --customize-hook='copy-in '"$work"'/erabota.deb /tmp' \
  --customize-hook='chroot "$1" sh -c "DEBIAN_FRONTEND=noninteractive apt-get install -y -q /tmp/erabota.deb > /tmp/install.log 2>&1 || { cat /tmp/install.log; exit 1; }"' \
  --customize-hook='chroot "$1" sh -c "dpkg -L erabota | sort > /tmp/files"' \
  --customize-hook='chroot "$1" sh -c "cd /tmp && erabota-makedata --demo class && cd class && env -u DISPLAY erabota --export-roster /tmp/roster.csv"' \
  --customize-hook='chroot "$1" sh -c "grep -q \"田中　花子\" /tmp/roster.csv"' \
  --customize-hook='chroot "$1" sh -c "DEBIAN_FRONTEND=noninteractive apt-get purge -y -q erabota > /tmp/purge.log 2>&1 || { cat /tmp/purge.log; exit 1; }"' \
  --customize-hook='chroot "$1" sh -c "! dpkg -s erabota >/dev/null 2>&1"' \
  --customize-hook='chroot "$1" sh -c "for f in \$(cat /tmp/files); do [ -d \"\$f\" ] || [ ! -e \"\$f\" ] || { echo \"left behind: \$f\"; exit 1; }; done"' \
  --customize-hook='chroot "$1" sh -c "! test -e /usr/share/erabota && ! test -e /usr/share/doc/erabota"'
echo "installed, used and purged in a fresh Debian 12 system: nothing left behind"
