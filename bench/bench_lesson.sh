#!/bin/bash
# A lesson as a teacher plays it, on an X server of its own: 41 phone photos
# (made by bench_reels in PHOTOS), "すべてにチェック" and "音声を入れない" (the
# character's speech would hold the keys for a while), then PageDown through
# two rounds ("もういちど" between them). With ZOOM set (125 .. 200), at that display
# size on a screen large enough; with VOICED set, without "音声を入れない", the
# character speaking and each key waiting its words out. Prints the wakeups a second of the whole
# process in each state, from /proc/PID/task/*/schedstat (the times each
# thread was put on a CPU), the bytes it read in each round, and its peak
# memory.
#
#   bench/bench_lesson.sh BUILD-DIR PHOTOS [erabota] [display]
#
# With SHOTS set to a folder, a screenshot of each state goes there.
# SDL_AUDIODRIVER defaults to dummy, whose thread wakes as a sound card's does.
set -eu
build=$(realpath "$1") photos=$(realpath "$2")
game=$(realpath "${3:-$build/bin/erabota}") display=${4:-:371}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} DISPLAY=$display
work=$(mktemp -d)
# A first start: no photo kept from an earlier run (and none left in the
# user's own cache); with CACHE set to a folder, the photos are kept there, so
# that a second run is a start after the first.
export XDG_CACHE_HOME=${CACHE:-$work/cache}
game_pid= xvfb_pid=
trap 'kill $game_pid $xvfb_pid 2>/dev/null || true; rm -rf "$work"' EXIT
zoom=${ZOOM:-100}
# A display another program's server holds would get this run's keys.
if [ -e "/tmp/.X${display#:}-lock" ] || [ -e "/tmp/.X11-unix/X${display#:}" ]; then
    echo "display $display is in use; give another" >&2
    exit 1
fi
Xvfb "$display" -screen 0 $((1600 * zoom / 100))x$((1000 * zoom / 100))x24 >/dev/null 2>&1 & xvfb_pid=$!
sleep 1
"$build/bin/erabota-makedata" "$work/class" >/dev/null
{
    printf '名前,よみ,写真\n'
    for i in $(seq 1 41); do printf '参加者%d,,%s/%02d.jpg\n' "$i" "$photos" "$i"; done
} >"$work/roster.csv"
(cd "$work/class" && "$game" --import-roster "$work/roster.csv" >/dev/null)
cd "$work/class"
"$game" --zoom "$zoom" >/dev/null 2>&1 & game_pid=$!
xdotool search --sync --pid $game_pid --name . >/dev/null

runs() { cat /proc/$game_pid/task/*/schedstat 2>/dev/null | awk '{n += $3} END {print n}'; }
# Each thread's runs, by its name; with DETAIL set, printed per state.
threadRuns() {
    for task in /proc/$game_pid/task/*; do
        echo "$(cat "$task/comm" 2>/dev/null) $(awk '{print $3}' "$task/schedstat" 2>/dev/null)"
    done | awk '{r = $NF; $NF = ""; gsub(/ /, "_"); n[$0] += r} END {for (t in n) print t, n[t]}' | sort
}
readBytes() { awk '/^rchar/ {print $2}' /proc/$game_pid/io; }
# measure STATE SECONDS: the wakeups a second over that long, nothing pressed.
measure() {
    local before after threadsBefore
    threadsBefore=$(threadRuns)
    before=$(runs); sleep "$2"; after=$(runs)
    printf '%-40s %6.1f wakeups/s\n' "$1" "$(echo "($after - $before) / $2" | bc -l)"
    if [ -n "${DETAIL:-}" ]; then
        join -a 2 <(echo "$threadsBefore") <(threadRuns) |
            awk -v s="$2" 'NF == 3 {r = ($3 - $2) / s} NF == 2 {r = $2 / s} r > 0.5 {printf "    %-20s %7.1f/s\n", $1, r}'
    fi
    if [ -n "${SHOTS:-}" ]; then import -window root "$SHOTS/$(echo "$1" | tr -c 'a-z0-9\n' -).png"; fi
}
press() { xdotool key Next; sleep "${1:-0.6}"; }
# Seconds the character's words hold the keys after a reel stops, at じゅんび
# and at the finish.
stopped=1.5 named=4 finished=30
[ -n "${VOICED:-}" ] && stopped=4 named=14 finished=40
peak() { awk '/VmHWM/ {print $2 / 1024 " MB"}' /proc/$game_pid/status; }

measure "roster" 3
# 音声を入れない and すべてにチェック, at 100 % on a screen of 1600 x 1000, the
# window in its middle (at another size both grow alike).
[ -z "${VOICED:-}" ] && xdotool mousemove $((893 * zoom / 100)) $((217 * zoom / 100)) click 1
sleep 0.3
xdotool mousemove $((622 * zoom / 100)) $((794 * zoom / 100)) click 1
sleep 0.5
for round in 1 2; do
    bytes=$(readBytes)
    press 0.1                          # これでＯＫ
    measure "round $round: game before the reels" 3
    press 0.1                          # reel 1 turns
    measure "round $round: a reel turning" 2
    press $stopped; press; press $stopped; press; press $stopped   # reel 1 stops, reel 2, reel 3
    measure "round $round: reels stopped" 3
    echo "round $round: read $(( ($(readBytes) - bytes) / 1000000 )) MB since これでＯＫ"
    press $named                       # じゅんび, the character names the drivers
    press 0.1                          # スタート
    measure "round $round: race" 2
    sleep $finished                    # the race (some 20 s), the finish, the winner named
    measure "round $round: after the finish" 3
    press 1.5                          # もういちど
    measure "round $round: roster again" 3
    echo "round $round: peak memory so far $(peak)"
done
echo "photos kept for the next start: $(find "$XDG_CACHE_HOME/erabota" -name '*.photo' | wc -l) files, $(du -sm "$XDG_CACHE_HOME/erabota" | cut -f1) MB"
