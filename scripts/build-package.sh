#!/usr/bin/env bash
# The Debian package for the release this system runs, from the files git
# keeps in this checkout (committed or not):
#
#   scripts/build-package.sh OUT_DIR
#
# copies them to OUT_DIR/src, gives debian/changelog an entry for this
# release (1.0.0-1~deb12u1 on Debian 12, 1.0.0-1~deb13u1 on Debian 13, so
# that a dist-upgrade moves to the newer build), and builds the binary
# packages there with dpkg-buildpackage: OUT_DIR/erabota_<version>_amd64.deb
# and its debug symbols, erabota-dbgsym_<version>_amd64.deb.
set -euo pipefail
out=$(mkdir -p "$1" && cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)

. /etc/os-release
release=${VERSION_ID:?"not a Debian release: no VERSION_ID in /etc/os-release"}
codename=$VERSION_CODENAME

rm -rf "$out/src" "$out"/erabota*_*
mkdir "$out/src"
# A file deleted in the work tree but not yet in git is left out.
git -C "$root" ls-files -z --cached --others --exclude-standard \
  | (cd "$root" && tar --null --no-recursion --ignore-failed-read --files-from - -cf - 2>/dev/null) \
  | tar -xf - -C "$out/src"

changelog=$out/src/debian/changelog
version=$(dpkg-parsechangelog -l "$changelog" -S Version)~deb${release}u1
# The entry is dated a second after the one below it, whenever it is built:
# the build's timestamps (SOURCE_DATE_EPOCH) come from it.
date=$(date -u -R -d "@$(( $(dpkg-parsechangelog -l "$changelog" -S Timestamp) + 1 ))")
{
  echo "erabota ($version) $codename; urgency=medium"
  echo
  echo "  * Built for Debian $release ($codename)."
  echo
  echo " -- $(dpkg-parsechangelog -l "$changelog" -S Maintainer)  $date"
  echo
  cat "$changelog"
} >"$changelog.new"
mv "$changelog.new" "$changelog"

cd "$out/src"
dpkg-buildpackage -b -us -uc -j"$(nproc)"
ls "$out"/erabota_"$version"_*.deb "$out"/erabota-dbgsym_"$version"_*.deb
