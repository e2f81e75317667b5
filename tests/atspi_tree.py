#!/usr/bin/python3
"""The game's windows as a screen reader gets them, through at-spi.

atspi_tree.py GAME FOLDER: starts GAME --user-folder in FOLDER with Qt's
at-spi bridge on, prints the accessible tree of the roster window, the class
book ("めいぼ") and the game window (reached with "これでＯＫ", pressed
through at-spi's action interface), and fails when a control (a button,
tick box, text box, combo box, table, page tab list, or anything else that
takes the focus) is shown without a name. A reel is started and stopped on
the way, and must then name the person it stands on.

Run inside a private D-Bus session on an X server: see test_atspi.sh.
"""

import ctypes
import os
import signal
import subprocess
import sys
import time

import pyatspi

# Roles a screen reader offers as something to act on.
CONTROL_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_COMBO_BOX,
    pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_SLIDER, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE,
    pyatspi.ROLE_LIST, pyatspi.ROLE_PAGE_TAB_LIST, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_MENU_ITEM,
}
# A table's cells and a combo box's list of choices are their own parts, read
# through them; the tree stops there.
LEAF_ROLES = {pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_COMBO_BOX}
WAIT_S = 10

failures = []


def wait_for(what, answer):
    """The first non-empty answer(), asked every 0.1 s."""
    deadline = time.monotonic() + WAIT_S
    while time.monotonic() < deadline:
        found = answer()
        if found:
            return found
        time.sleep(0.1)
    raise SystemExit(f"atspi_tree: no {what} within {WAIT_S} s")


def children(node):
    return [node.getChildAtIndex(i) for i in range(node.childCount)]


def visible(node):
    return node.getState().contains(pyatspi.STATE_VISIBLE)


def find(node, role, name):
    """The visible descendant of `node` with `role` and `name`, or None."""
    for child in children(node):
        if not visible(child):
            continue
        if child.getRole() == role and child.name == name:
            return child
        if child.getRole() not in LEAF_ROLES:
            found = find(child, role, name)
            if found:
                return found
    return None


def dump(node, window, depth=0):
    """Prints the visible part of the tree under `node` and notes unnamed controls."""
    role = node.getRole()
    line = f"{'  ' * depth}{node.getRoleName()} \"{node.name}\""
    if node.description:
        line += f" [{node.description}]"
    if role in (pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE):
        table = node.queryTable()
        line += f" ({table.nRows} rows x {table.nColumns} columns)"
    print(line)
    focusable = node.getState().contains(pyatspi.STATE_FOCUSABLE)
    if (role in CONTROL_ROLES or focusable) and not node.name.strip():
        failures.append(f"{window}: {node.getRoleName()} without a name, under \"{node.parent.name}\"")
    if role in LEAF_ROLES:
        return
    for child in children(node):
        if visible(child):
            dump(child, window, depth + 1)


def window_of(app, role, name):
    def found():
        for window in children(app):
            if window.getRole() == role and window.name == name and visible(window):
                return window
        return None
    return wait_for(f"{name} window", found)


def show(window, title):
    print(f"== {title}")
    window.clearCache()
    dump(window, title)


def press(window, role, name, done):
    """Presses the control through its first action (Qt clicks it 100 ms
    later, as a key would) and waits until done() says it took effect."""
    control = find(window, role, name)
    if not control:
        raise SystemExit(f"atspi_tree: no {name} in {window.name}")
    control.queryAction().doAction(0)

    def effect():
        window.clearCache()
        return done()
    wait_for(f"the effect of {name}", effect)


def checked(window, name):
    box = find(window, pyatspi.ROLE_CHECK_BOX, name)
    return box is not None and box.getState().contains(pyatspi.STATE_CHECKED)


def die_with_this_script():
    """The game is killed with this script, should the test's time-out end it."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def main():
    game, folder = sys.argv[1], sys.argv[2]
    environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    process = subprocess.Popen([game, "--user-folder"], cwd=folder, env=environment,
                               preexec_fn=die_with_this_script)
    try:
        desktop = pyatspi.Registry.getDesktop(0)
        app = wait_for("erabota on the accessibility bus",
                       lambda: next((a for a in children(desktop) if a and a.name == "erabota"), None))

        roster = window_of(app, pyatspi.ROLE_FRAME, "人の登録（クラス1）")
        show(roster, "roster window")

        press(roster, pyatspi.ROLE_PUSH_BUTTON, "めいぼ",
              lambda: window_of(app, pyatspi.ROLE_DIALOG, "めいぼ"))
        book = window_of(app, pyatspi.ROLE_DIALOG, "めいぼ")
        show(book, "class book")
        press(book, pyatspi.ROLE_PUSH_BUTTON, "とじる", lambda: not visible(book))

        # A round without the character: no voice to load.
        press(roster, pyatspi.ROLE_PUSH_BUTTON, "すべてにチェック",
              lambda: checked(roster, "出席 1番 田中　花子"))
        press(roster, pyatspi.ROLE_CHECK_BOX, "音声を入れない", lambda: checked(roster, "音声を入れない"))
        press(roster, pyatspi.ROLE_PUSH_BUTTON, "これでＯＫ", lambda: not visible(roster))
        picker = window_of(app, pyatspi.ROLE_FRAME, "ぽてらか～")
        # The reel stops on a tick of its own, naming its person, and its
        # button says "うごく" again.
        press(picker, pyatspi.ROLE_PUSH_BUTTON, "うごく（1ばんのリール）",
              lambda: find(picker, pyatspi.ROLE_PUSH_BUTTON, "とまる（1ばんのリール）"))
        press(picker, pyatspi.ROLE_PUSH_BUTTON, "とまる（1ばんのリール）",
              lambda: find(picker, pyatspi.ROLE_PUSH_BUTTON, "うごく（1ばんのリール）"))
        if not any(child.name.startswith("1ばんのリール：") for child in children(picker)):
            failures.append("game window: the stopped reel does not name its person")
        show(picker, "game window")
    finally:
        process.kill()
        process.wait()
    if failures:
        print("\n".join(failures), file=sys.stderr)
        return 1
    print("every control shown has a name: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
