#!/usr/bin/env bash
# The installed game: `cmake --install` into a fresh prefix puts the program,
# the data maker, its data, a valid desktop entry, icon and metainfo in their
# places; started as from the menu, it makes the user's folder once and keeps
# the roster there, one folder per class; a folder of the first version becomes
# its first class unchanged; the data maker makes a class folder as the README
# says.
set -euo pipefail
build_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build_dir" --prefix "$prefix" >/dev/null
for f in bin/erabota bin/erabota-makedata share/erabota/erabota2006.mdb share/erabota/hito/oto1.mid \
         share/erabota/hito/oto2.mid share/erabota/hito/goal.WAV share/erabota/hito/haikei.jpg \
         share/applications/jp.erabota.erabota.desktop \
         share/icons/hicolor/scalable/apps/jp.erabota.erabota.svg \
         share/metainfo/jp.erabota.erabota.metainfo.xml; do
  [[ -f $prefix/$f ]] || { echo "not installed: $f"; exit 1; }
done
desktop-file-validate "$prefix/share/applications/jp.erabota.erabota.desktop"
# Not even a pedantic note, but two that say what is so: AppStream before
# 1.0 does not know the <developer> tag that 1.0 asks for, and 1.0 wants a
# homepage, which the project does not have (0.16 names no such tag).
if dpkg --compare-versions "$(appstreamcli --version | sed -n 's/^AppStream version: //p')" lt 1.0; then
  overrides=()
  known='^I: jp\.erabota\.erabota:[0-9]+: unknown-tag developer$'
else
  overrides=(--override=url-homepage-missing=info)
  known='^I: jp\.erabota\.erabota:~: url-homepage-missing$'
fi
notes=$(appstreamcli validate --pedantic --no-net "${overrides[@]}" \
          "$prefix/share/metainfo/jp.erabota.erabota.metainfo.xml") || { echo "$notes"; exit 1; }
! grep -E '^[EWIP]:' <<<"$notes" | grep -qvE "$known" || { echo "$notes"; exit 1; }
grep -qx 'Categories=Education;' "$prefix/share/applications/jp.erabota.erabota.desktop"

"$prefix/bin/erabota" --version | grep -q '^erabota [0-9]'
"$prefix/bin/erabota" --help | grep -q -- '--user-folder'
"$prefix/bin/erabota" --help | grep -q -- '--class NAME'
"$prefix/bin/erabota-makedata" --version | grep -q '^erabota-makedata [0-9]'

# "Your own class": the installed data maker makes a folder with a store of
# the installed store's layout.
made=$("$prefix/bin/erabota-makedata" "$work/class-3a")
grep -qx 'erabota2006.mdb を書きました' <<<"$made"  # the messages' own Japanese
for f in erabota2006.mdb hito/oto1.mid hito/oto2.mid hito/goal.WAV hito/haikei.jpg; do
  [[ -s $work/class-3a/$f ]] || { echo "erabota-makedata did not write $f"; exit 1; }
done
[[ $(sqlite3 "$work/class-3a/erabota2006.mdb" .schema) == \
   "$(sqlite3 "$prefix/share/erabota/erabota2006.mdb" .schema)" ]]

# open_class FOLDER ARGS...: starts the installed game with ARGS and ends it
# once it has its class FOLDER open (the class's lock file names its process);
# fails with the game's status when it ends by itself before that.
open_class() {
  local lock=$1/erabota2006.mdb.lock game
  shift
  "$prefix/bin/erabota" "$@" 2>/dev/null &
  game=$!
  until [[ $(head -n 1 "$lock" 2>/dev/null) == "$game" ]]; do
    if ! kill -0 "$game" 2>/dev/null; then
      wait "$game"
      return
    fi
    sleep 0.05
  done
  kill "$game"
  wait "$game" || true
}

# First start from the menu makes the folder and its first class; the roster
# store written there by the teacher survives the next start.
export HOME=$work/home XDG_DATA_HOME=$work/home/data XDG_CACHE_HOME=$work/home/cache QT_QPA_PLATFORM=offscreen
folder=$XDG_DATA_HOME/erabota/classes/クラス1
open_class "$folder" --user-folder
cmp -s "$folder/erabota2006.mdb" "$prefix/share/erabota/erabota2006.mdb"
[[ -f $folder/hito/oto1.mid ]]
sqlite3 "$folder/erabota2006.mdb" "INSERT INTO 所属テーブル (hito1) VALUES ('田中　花子')"
open_class "$folder" --user-folder
[[ $(sqlite3 "$folder/erabota2006.mdb" "SELECT hito1 FROM 所属テーブル") == "田中　花子" ]]
[[ ! -e $XDG_DATA_HOME/erabota/erabota2006.mdb ]]

# A class by name; a name the user folder does not have is refused.
open_class "$folder" --class クラス1
status=0
"$prefix/bin/erabota" --class 4組 2>"$work/err" || status=$?
[[ $status -eq 2 ]] && grep -q 'クラス「4組」はありません' "$work/err"

# The first version kept its roster in the user folder itself: it moves into
# the first class, byte for byte.
old=$work/old/erabota
mkdir -p "$old/hito"
cp "$prefix/share/erabota/erabota2006.mdb" "$old/"
sqlite3 "$old/erabota2006.mdb" "INSERT INTO 所属テーブル (hito1) VALUES ('山田　太郎')"
cp "$old/erabota2006.mdb" "$work/before.mdb"
XDG_DATA_HOME=$work/old open_class "$old/classes/クラス1" --user-folder
cmp "$work/before.mdb" "$old/classes/クラス1/erabota2006.mdb"
[[ ! -e $old/erabota2006.mdb && -f $old/classes/クラス1/hito/oto1.mid ]]
echo "installed files, desktop entry, metainfo, user folder, classes and data maker: ok"
