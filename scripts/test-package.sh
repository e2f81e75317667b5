#!/usr/bin/env bash
# The Debian package as a school installs it, on the release this system
# runs (what `make package` left in BUILD_DIR):
#  - that release's lintian finds no error and no warning in the packages,
#    and its AppStream validator none in the metainfo;
#  - built again in another folder, under umask 002 and another time zone,
#    each .deb is the same to the byte, its files 0644 or 0755;
#  - in a fresh minimal system of the release (mmdebstrap), over a previous
#    version with a teacher's class in their own folder, `apt-get install`
#    upgrades to this package and brings in everything the game needs; the
#    class's store and photos are unchanged to the byte; the autopkgtests
#    (debian/tests) pass; a purge leaves none of the package's files.
#
#   scripts/test-package.sh BUILD_DIR
#
# Needs root (for the chroot), lintian, mmdebstrap, appstream and Debian's
# package mirrors; takes several minutes.
set -euo pipefail
build_dir=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
. /etc/os-release
changes=$(ls "$build_dir"/erabota_*_amd64.changes)
deb=$(ls "$build_dir"/erabota_*_amd64.deb)
version=$(dpkg-deb -f "$deb" Version)
echo "package: $deb"

lintian --fail-on error,warning --info "$changes"
echo "lintian: no error, no warning"

# The project has no web site: AppStream 1.0's wish for a homepage is noted,
# not met with an address made up for it (0.16 has no such wish).
overrides=()
if dpkg --compare-versions "$(appstreamcli --version | sed -n 's/^AppStream version: //p')" ge 1.0; then
  overrides=(--override=url-homepage-missing=info)
fi
appstreamcli validate --no-net "${overrides[@]}" "$root/dist/jp.erabota.erabota.metainfo.xml"
echo "AppStream: no error, no warning"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(umask 002 && TZ=Asia/Tokyo bash "$root/scripts/build-package.sh" "$work/again" >"$work/again.log" 2>&1) \
  || { cat "$work/again.log"; exit 1; }
for built in "$build_dir"/*.deb; do
  cmp "$built" "$work/again/$(basename "$built")"
  odd=$(dpkg-deb -c "$built" | awk '$1 !~ /^(-rw-r--r--|-rwxr-xr-x|drwxr-xr-x|lrwxrwxrwx)$/')
  [[ -z $odd ]] || { echo "$built: files of other modes:"; echo "$odd"; exit 1; }
done
echo "built again under umask 002 and TZ=Asia/Tokyo: the same bytes"

# The version before this one, as dpkg sees it: the same files under the
# version the first package had.
previous_version=1.0.0
dpkg --compare-versions "$previous_version" lt "$version"
dpkg-deb -R "$deb" "$work/previous"
sed -i "s/^Version: .*/Version: $previous_version/" "$work/previous/DEBIAN/control"
dpkg-deb --root-owner-group -b "$work/previous" "$work/erabota-previous.deb" >/dev/null
rm -rf "$work/previous"

mkdir "$work/in"
# A teacher's class in their own folder, as the game keeps it: the roster
# read in from a list beside the class's photos.
cat >"$work/in/make-class.sh" <<'END'
set -eu
erabota-makedata --demo /tmp/demo >/dev/null
cd /tmp/demo
erabota --export-roster roster.csv >/dev/null
erabota --user-folder --import-roster /tmp/demo/roster.csv >/dev/null
class=$HOME/.local/share/erabota/classes/クラス1
cp -r /tmp/demo/photos /tmp/demo/roster.csv "$class"
erabota --user-folder --import-roster "$class/roster.csv" >/dev/null
END
cp "$deb" "$work/in/erabota.deb"
mv "$work/erabota-previous.deb" "$work/in/"
cp -r "$build_dir/src" "$work/in/src"
chmod -R a+rX "$work/in"

# The upgrade, as root: the teacher's files the same to the byte after it.
cat >"$work/in/upgrade.sh" <<END
set -eu
sums() { cd /home/teacher/.local/share/erabota && find . -type f -print0 | sort -z | xargs -0 sha256sum; }
sums >/tmp/before
grep -q 'photos/tanaka.jpg' /tmp/before && grep -q 'erabota2006.mdb' /tmp/before
DEBIAN_FRONTEND=noninteractive apt-get install -y -q /tmp/in/erabota.deb >/tmp/install.log 2>&1 \
  || { cat /tmp/install.log; exit 1; }
[ "\$(dpkg-query -W -f='\${Version}' erabota)" = '$version' ]
sums >/tmp/after
cmp /tmp/before /tmp/after
END
# The system is made and used in one run, so that nothing is left mounted.
mmdebstrap --quiet --variant=apt --mode=root --include=passwd "$VERSION_CODENAME" /dev/null \
  --customize-hook='copy-in '"$work"'/in /tmp' \
  --customize-hook='chroot "$1" sh -c "DEBIAN_FRONTEND=noninteractive apt-get install -y -q /tmp/in/erabota-previous.deb > /tmp/install.log 2>&1 || { cat /tmp/install.log; exit 1; }"' \
  --customize-hook='chroot "$1" useradd --create-home teacher' \
  --customize-hook='chroot "$1" runuser --login teacher -c "sh /tmp/in/make-class.sh"' \
  --customize-hook='chroot "$1" sh /tmp/in/upgrade.sh' \
  --customize-hook='chroot "$1" sh -c "DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends autopkgtest > /tmp/install.log 2>&1 || { cat /tmp/install.log; exit 1; }"' \
  --customize-hook='chroot "$1" autopkgtest --quiet --no-built-binaries /tmp/in/erabota.deb /tmp/in/src/ -- null' \
  --customize-hook='chroot "$1" sh -c "dpkg -L erabota | sort > /tmp/files"' \
  --customize-hook='chroot "$1" sh -c "DEBIAN_FRONTEND=noninteractive apt-get purge -y -q erabota > /tmp/purge.log 2>&1 || { cat /tmp/purge.log; exit 1; }"' \
  --customize-hook='chroot "$1" sh -c "! dpkg -s erabota >/dev/null 2>&1"' \
  --customize-hook='chroot "$1" sh -c "for f in \$(cat /tmp/files); do [ -d \"\$f\" ] || [ ! -e \"\$f\" ] || { echo \"left behind: \$f\"; exit 1; }; done"' \
  --customize-hook='chroot "$1" sh -c "! test -e /usr/share/erabota && ! test -e /usr/share/doc/erabota"'
echo "over a previous version with a class, upgraded keeping the class, tested and purged in a fresh Debian $VERSION_ID system: nothing left behind"
