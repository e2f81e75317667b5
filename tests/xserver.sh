# Sourced by the tests that run the real game on an X server of their own:
# a work folder, and an Xvfb screen of 1280 x 1024 (or $xserver_screen,
# as Xvfb's -screen takes it) on a display of its own (DISPLAY is set),
# both gone when the test ends.
work=$(mktemp -d)
xvfb=
cleanup() {
  [[ -z $xvfb ]] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display number drawn from 100..999: -displayfd alone takes the lowest
# free one, where other programs' servers come and go. A display in use has
# a lock file or a socket, abstract ones included. -noreset: a client that
# connects and leaves (the accessibility bus's launcher, xdotool) would
# otherwise make the server reset and turn away the game starting then.
mkfifo "$work/display"
for _ in $(seq 20); do
  display=$((RANDOM % 900 + 100))
  if [[ -e /tmp/.X$display-lock ]] || grep -qE "/tmp/\.X11-unix/X$display\$" /proc/net/unix; then
    continue
  fi
  Xvfb ":$display" -displayfd 3 -noreset -screen 0 "${xserver_screen:-1280x1024x24}" -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfb=$!
  # The server says its number once it takes clients, or ends without a word.
  read -r display <"$work/display" && break
  xvfb=
done
[[ -n $xvfb ]] || { echo "no X server" >&2; exit 1; }
export DISPLAY=:$display
unset QT_QPA_PLATFORM
