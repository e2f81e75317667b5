#!/usr/bin/env bash
# The game window on a laptop's 1366 x 768 screen with a window manager
# (openbox): at 150%, 200% and "fit" it is no larger than the screen, frame
# included, and placed with its title bar and its bottom edge on the
# screen, so that it can be moved by its title bar and every button shows.
# The frame is known only once the window manager has framed the window.
#
# test_windowframe.sh BIN_DIR
set -euo pipefail
bin_dir=$(cd "$1" && pwd)
xserver_screen=1366x768x24
source "$(dirname "$0")/xserver.sh"
export XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
screen_w=1366 screen_h=768

openbox --sm-disable >/dev/null 2>&1 &
wm=$!
game=
trap '[[ -z $game ]] || kill "$game" 2>/dev/null || true; kill "$wm" 2>/dev/null || true; cleanup' EXIT
# The window manager is there once it has claimed the screen.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done

"$bin_dir/erabota-makedata" --demo "$work/class" >/dev/null

# frame WINDOW: the window's outer rectangle, "left top right bottom" in
# screen pixels, from its client area and the frame the window manager
# says it drew.
# (xdotool counts a framed window's place within its frame twice.)
frame() {
  local info x y w h l r t b extents
  info=$(xwininfo -id "$1")
  x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  w=$(sed -n 's/^ *Width: *//p' <<<"$info")
  h=$(sed -n 's/^ *Height: *//p' <<<"$info")
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ,)
  read -r l r t b <<<"${extents:-0 0 0 0}"
  echo "$((x - l)) $((y - t)) $((x + w + r)) $((y + h + b))"
}

for size in 150 200 fit; do
  (cd "$work/class" && exec "$bin_dir/erabota" --zoom "$size") 2>"$work/stderr" &
  game=$!
  roster=$(timeout 30 xdotool search --sync --onlyvisible --name '^人の登録$' | head -n 1)
  # すべてにチェック and これでＯＫ, at (3480, 9000) and (720, 9000) twips,
  # 2175 x 495, in the roster at its own zoom (963 pixels wide at 100%).
  eval "$(xdotool getwindowgeometry --shell "$roster" | grep '^WIDTH=')"
  click() { xdotool mousemove --window "$roster" $(( ($1 + 1087) * WIDTH / 963 / 15 )) $(( 9247 * WIDTH / 963 / 15 )) click 1; }
  click 3480
  click 720
  window=$(timeout 30 xdotool search --sync --onlyvisible --name '^ぽてらか～$' | head -n 1)
  # Refitted once the frame is known, which on a busy machine may take a
  # while: looked at until it fits, for half a minute at most.
  for _ in $(seq 150); do
    sleep 0.2
    read -r left top right bottom <<<"$(frame "$window")"
    (( left < 0 || top < 0 || right > screen_w || bottom > screen_h )) || break
  done
  if (( left < 0 || top < 0 || right > screen_w || bottom > screen_h )); then
    echo "at $size the game window, frame included, is $left,$top to $right,$bottom on a ${screen_w}x$screen_h screen"
    exit 1
  fi
  kill "$game"
  wait "$game" 2>/dev/null || true
  game=
done
echo "the game window fits the screen with its frame at 150%, 200% and fit"
