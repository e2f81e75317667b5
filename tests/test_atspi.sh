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
source "$here/xserver.sh"

# A class is made from the data installed beside the program (../share/erabota).
mkdir -p "$work/prefix/bin" "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
cp "$bin_dir/erabota" "$work/prefix/bin/"
"$bin_dir/erabota-makedata" --demo "$work/prefix/share/erabota" >/dev/null
export HOME=$work/home XDG_DATA_HOME=$work/home/data XDG_CONFIG_HOME=$work/home/config \
       XDG_CACHE_HOME=$work/home/cache XDG_RUNTIME_DIR=$work/runtime SDL_AUDIODRIVER=dummy
# The session bus starts the accessibility bus when it is first asked for it.
timeout --kill-after=5 60 dbus-run-session -- /usr/bin/python3 "$here/atspi_tree.py" "$work/prefix/bin/erabota" "$work/home"
