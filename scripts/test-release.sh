#!/usr/bin/env bash
# The README's quick start as a new user meets it on a fresh Debian system
# of release CODENAME (trixie, say): made with mmdebstrap, with the README's
# prerequisite line (git and make), a clean clone of this checkout's HEAD
# and `make test` there, which installs what it needs, builds and runs
# every test. Nothing is left behind.
#
#   scripts/test-release.sh CODENAME
#
# Needs root (for the chroot), mmdebstrap and Debian's package mirrors.
set -euo pipefail
codename=$1
root=$(cd "$(dirname "$0")/.." && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git -C "$root" bundle create "$work/erabota.bundle" HEAD 2>/dev/null
chmod -R a+rX "$work"

# The fresh system trusts what this machine trusts: where the traffic goes
# through a proxy of the site's own (a school's, say), its authority stands
# in /usr/local/share/ca-certificates, and without it npm reaches no
# registry. Node.js is told of the system's list, which it does not read.
trust=()
authorities=(/usr/local/share/ca-certificates/*.crt)
if [[ -e ${authorities[0]} ]]; then
  mkdir "$work/authorities"
  cp "${authorities[@]}" "$work/authorities/"
  chmod -R a+rX "$work/authorities"
  trust=(
    --customize-hook='chroot "$1" sh -c "DEBIAN_FRONTEND=noninteractive apt-get install -y -q ca-certificates > /tmp/authorities.log 2>&1 || { cat /tmp/authorities.log; exit 1; }"'
    --customize-hook='copy-in '"$work"'/authorities /usr/local/share/ca-certificates'
    --customize-hook='chroot "$1" update-ca-certificates > /dev/null'
  )
fi

started=$SECONDS
mmdebstrap --quiet --variant=apt --mode=root "$codename" /dev/null \
  --customize-hook='copy-in '"$work"'/erabota.bundle /tmp' \
  --customize-hook='chroot "$1" sh -c "DEBIAN_FRONTEND=noninteractive apt-get install -y -q git make > /tmp/prerequisites.log 2>&1 || { cat /tmp/prerequisites.log; exit 1; }"' \
  "${trust[@]}" \
  --customize-hook='chroot "$1" git clone -q /tmp/erabota.bundle /root/erabota' \
  --customize-hook='chroot "$1" env NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt sh -c "cd /root/erabota && make test"'
echo "make test from a clean clone on a fresh Debian $codename system: passed in $((SECONDS - started)) s"
