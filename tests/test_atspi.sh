#!/usr/bin/env bash
# The windows as a screen reader gets them: the real game on a real X
# server (Xvfb), with Qt's at-spi bridge on a private D-Bus session, read
# through at-spi by atspi_tree.py, which fails on a control without a name.
# The game starts as from the menu (--user-folder), in a user folder of its
# own, where its first class is made from the demo roster.
#
# test_atspi.sh BIN_DIR
set -euo pipefail
bin_dir=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
xvfb=
cleanup() {
  [[ -z $xvfb ]] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A class is made from the data installed beside the program (../share/erabota).
mkdir -p "$work/prefix/bin" "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
cp "$bin_dir/erabota" "$work/prefix/bin/"
"$bin_dir/erabota-makedata" --demo "$work/prefix/share/erabota" >/dev/null

# A display of its own, at a number drawn from 100..999: -displayfd alone
# takes the lowest free one, where other programs' servers come and go.
# A display in use has a lock file or a socket, abstract ones included.
mkfifo "$work/display"
for _ in $(seq 20); do
  display=$((RANDOM % 900 + 100))
  if [[ -e /tmp/.X$display-lock ]] || grep -qE "/tmp/\.X11-unix/X$display\$" /proc/net/unix; then
    continue
  fi
  # -noreset: the accessibility bus's launcher writes the bus's address on
  # the root window and leaves; a server that then resets turns away the
  # game starting at that moment.
  Xvfb ":$display" -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfb=$!
  # The server says its number once it takes clients, or ends without a word.
  read -r display <"$work/display" && break
  xvfb=
done
[[ -n $xvfb ]] || { echo "no X server" >&2; exit 1; }
export DISPLAY=:$display HOME=$work/home XDG_DATA_HOME=$work/home/data XDG_CONFIG_HOME=$work/home/config \
       XDG_RUNTIME_DIR=$work/runtime SDL_AUDIODRIVER=dummy
unset QT_QPA_PLATFORM
# The session bus starts the accessibility bus when it is first asked for it.
timeout --kill-after=5 60 dbus-run-session -- /usr/bin/python3 "$here/atspi_tree.py" "$work/prefix/bin/erabota" "$work/home"
