#!/usr/bin/env bash
# The game's exit status as whoever starts it sees it: the real program on a
# real X server. A damaged store is reported in a box; once the box is closed
# the game ends with status 1 and the store is as it was. A good store's
# "おわり" ends with status 0, also after "もういちど" brought the roster
# back for the next round. A round played while the store is gone, with
# no room for the side file either, is lost: a box says so at "おわり", and
# the game ends with status 1. After every one of these ends the class lock
# is gone, so that the class opens at once elsewhere.
#
# test_exitstatus.sh BIN_DIR ends|lesson|lost-round: each part plays on its
# own X server, so that the parts run side by side.
set -euo pipefail
bin_dir=$(cd "$1" && pwd)
part=$2
source "$(dirname "$0")/xserver.sh"
# The display size a user chose for themselves would move the button clicked below;
# the photos the game keeps between runs stay out of the user's own cache.
export XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
# Rounds at four times the game's pace: the race, some twenty seconds as a
# class watches it, is only waited out here.
export ERABOTA_TICKS_PER_SECOND=256

# find_window TITLE [ONLY_VISIBLE]: the id of the first window titled TITLE
# (a regular expression), waited for up to 30 s; nothing when none comes. A
# search is tried again when it fails: xdotool ends at an X error from a
# window that goes while it looks (a tooltip, the roster closing).
find_window() {
  local window
  for _ in $(seq 300); do
    window=$(xdotool search ${2:+--onlyvisible} --name "$1" 2>/dev/null | head -n 1) || true
    [[ -n $window ]] && { echo "$window"; return; }
    sleep 0.1
  done
}

# play FOLDER TITLE ACTION: starts the game in FOLDER, waits for its window
# titled TITLE, runs the function ACTION with that window's id and prints the
# game's exit status.
play() {
  local folder=$1 title=$2 action=$3 window status=0
  (cd "$folder" && exec "$bin_dir/erabota") 2>"$work/stderr" &
  local game=$!
  # Once shown: a click on a window not yet on the screen is lost.
  window=$(find_window "^$title\$" visible)
  if [[ -z $window ]]; then
    kill "$game" 2>/dev/null || true
    echo "no window $title" >&2
    return 1
  fi
  if ! "$action" "$window"; then
    kill "$game" 2>/dev/null || true
    echo "$action went astray; the game said:" >&2
    cat "$work/stderr" >&2
    return 1
  fi
  # A step that went astray leaves the game open: a minute is ample to end.
  for _ in $(seq 600); do
    kill -0 "$game" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$game" 2>/dev/null; then
    kill "$game"
    echo "the game did not end after $action" >&2
    return 1
  fi
  wait "$game" || status=$?
  echo "$status"
}

# no_lock FOLDER WHEN: the game that ended left no class lock in FOLDER.
no_lock() {
  [[ ! -e $1/erabota2006.mdb.lock ]] || { echo "$2: the class lock was left behind"; exit 1; }
}

# What a user does: Enter in the focused box; a click on "おわり", which sits
# at (11760, 9000) twips, 2175 x 495: its centre in pixels.
close_box() { xdotool windowfocus --sync "$1"; xdotool key Return; }
press_end() { xdotool mousemove --window "$1" 856 616 click 1; }

ends() {
  "$bin_dir/erabota-makedata" "$work/damaged" >/dev/null
  head -c 6000 "$work/damaged/erabota2006.mdb" >"$work/cut"
  cp "$work/cut" "$work/damaged/erabota2006.mdb"
  status=$(play "$work/damaged" 'データエラー' close_box)
  [[ $status -eq 1 ]] || { echo "damaged store: exit status $status, not 1"; exit 1; }
  cmp "$work/cut" "$work/damaged/erabota2006.mdb"
  no_lock "$work/damaged" "damaged store"

  "$bin_dir/erabota-makedata" "$work/good" >/dev/null
  status=$(play "$work/good" '人の登録' press_end)
  [[ $status -eq 0 ]] || { echo "good store: exit status $status, not 0"; exit 1; }
  no_lock "$work/good" "good store"
  echo "exit status 1 after a reported failure, 0 after a plain end: ok"
}

# A lesson from the remote: into a silent round with PageDown, through it,
# "もういちど" back to the roster, which keeps the program running, and
# "おわり" there ends it with status 0 and the round kept.
lesson() {
  local store=$work/lesson/erabota2006.mdb game roster
  xdotool mousemove --window "$1" 304 616 click 1   # すべてにチェック
  xdotool mousemove --window "$1" 576 40 click 1    # 音声を入れない
  xdotool windowfocus --sync "$1"
  xdotool key Next
  game=$(find_window '^ぽてらか～$' visible)
  [[ -n $game ]] || { echo "no game window" >&2; return 1; }
  # Without a window manager nothing gives the new window the focus for
  # good: each press is sent to it after focusing it.
  # The round is kept from its start; won once its end is written over it.
  local won="SELECT count(*) FROM kiroku WHERE round_end = 'won'"
  for _ in $(seq 300); do
    [[ $(sqlite3 "$store" "$won" 2>/dev/null) == 1 ]] && break
    xdotool windowfocus --sync "$game" key Next
    sleep 0.6
  done
  [[ $(sqlite3 "$store" "$won") == 1 ]] || { echo "no round kept" >&2; return 1; }
  sleep 0.6
  xdotool windowfocus --sync "$game" key Next       # もういちど
  roster=$(find_window '^人の登録$' visible)
  [[ -n $roster ]] || return
  press_end "$roster"
}

a_lesson() {
  "$bin_dir/erabota-makedata" --demo "$work/lesson" >/dev/null
  status=$(play "$work/lesson" '人の登録' lesson)
  [[ $status -eq 0 ]] || { echo "a lesson: exit status $status, not 0"; exit 1; }
  [[ $(sqlite3 "$work/lesson/erabota2006.mdb" 'SELECT count(*) FROM kiroku') == 1 ]] \
    || { echo "a lesson: the round was not kept"; exit 1; }
  no_lock "$work/lesson" "a lesson"
  echo 'exit status 0 after a round and "もういちど": ok'
}

# A whole silent round from the keyboard: tick everyone, "これでＯＫ", and once the
# game is open the store is replaced by a folder (a USB stick pulled) and the
# side file cannot be made; Space takes each step of the round.
lose_round() {
  local folder=$work/lost game window
  xdotool mousemove --window "$1" 304 616 click 1   # すべてにチェック
  xdotool mousemove --window "$1" 576 40 click 1    # 音声を入れない
  xdotool mousemove --window "$1" 120 616 click 1   # これでＯＫ
  game=$(find_window '^ぽてらか～$' visible)
  [[ -n $game ]] || { echo "no game window" >&2; return 1; }
  rm "$folder/erabota2006.mdb"
  mkdir "$folder/erabota2006.mdb" "$folder/erabota2006.mdb.pending"
  # Space until the finish, which names the store on standard error when it
  # cannot take the round ("スタート" waits for the drivers' introductions;
  # a Space once the winner is named would be "もういちど"). Each press is
  # sent after focusing the window, as in the lesson above.
  for _ in $(seq 300); do
    grep -q erabota2006.mdb "$work/stderr" && break
    xdotool windowfocus --sync "$game" key space
    sleep 0.3
  done
  grep -q erabota2006.mdb "$work/stderr" || { echo "the store was not named" >&2; return 1; }
  xdotool mousemove --window "$game" 936 680 click 1   # おわり
  window=$(find_window '^データエラー$')
  close_box "$window"
}

a_lost_round() {
  "$bin_dir/erabota-makedata" --demo "$work/lost" >/dev/null
  status=$(play "$work/lost" '人の登録' lose_round)
  [[ $status -eq 1 ]] || { echo "lost round: exit status $status, not 1"; exit 1; }
  no_lock "$work/lost" "lost round (the game window's おわり)"
  echo "exit status 1 after a lost round: ok"
}

case $part in
  ends) ends ;;
  lesson) a_lesson ;;
  lost-round) a_lost_round ;;
  *) echo "unknown part: $part" >&2; exit 2 ;;
esac
