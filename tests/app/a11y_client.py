#!/usr/bin/python3
"""Accessibility-bus client for the desktop end-to-end test.

Each call runs one command against the running program and exits 0 when it holds:
  wait-app SECS                    the application "Tavo-SMS" is on the bus
  dump                             print the tree: depth, role, name, description
  has ROLE NAME [SECS]             a node with this role and name exists (NAME may end in *,
                                   or begin with * for a name ending so, blanks aside)
  click ROLE NAME                  run the first action of that node (a shown one first)
  type ROLE NAME TEXT              set the text of that field (a shown one first)
  text-of ROLE PREFIX [SECS]       print the name of the first node whose name starts with PREFIX
  wait-text ROLE NAME SECS         like has, waiting up to SECS
  gone ROLE NAME SECS              no such node (any more), waiting up to SECS
  items MENU                       print the names of the visible items of a menu of the bar
  visible ROLE NAME [SECS]         the node exists and is (or becomes within SECS) visible
  checked ROLE NAME                the node (a shown one first) is checked
  key NAME...                      press keys in order: Down, Up, Return, Escape, Tab
  showing ROLE NAME SECS           such a node comes to be on screen, waiting up to SECS
  not-showing ROLE NAME SECS       no such node is on screen (any more), waiting up to SECS
  in WINDOW COMMAND ARGS...        run COMMAND looking only inside the window named WINDOW
Roles are pyatspi role names; "*" matches any role.
Role names: "page tab", "label", "menu item", "push button", ...
"""
import sys
import time

import pyatspi

pyatspi.setTimeout(1500, 1500)
APP = "Tavo-SMS"
SCOPE = None  # the name of the window the commands look in (None: the whole application)


def app():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        a = desktop.getChildAtIndex(i)
        if a is not None and a.name == APP:
            return a
    return None


def walk(node, depth=0):
    yield depth, node
    try:
        n = node.childCount
    except Exception:
        return
    for i in range(n):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        if child is not None:
            yield from walk(child, depth + 1)


def matches(node, role, name):
    try:
        if role != "*" and node.getRoleName() != role:
            return False
        n = node.name or ""
    except Exception:
        return False
    if name.endswith("*"):
        return n.startswith(name[:-1])
    if name.startswith("*"):
        return n.strip().endswith(name[1:])
    return n == name


def scoped(a):
    if a is None or SCOPE is None:
        return a
    for i in range(a.childCount):
        try:
            w = a.getChildAtIndex(i)
            if w is not None and w.name == SCOPE:
                return w
        except Exception:
            continue
    return None


def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def find(role, name, secs=0.0, prefer_showing=False):
    end = time.time() + secs
    while True:
        a = scoped(app())
        if a is not None:
            first = None
            for _, node in walk(a):
                if matches(node, role, name):
                    if not prefer_showing or showing(node):
                        return node
                    if first is None:
                        first = node
            if first is not None:
                return first
        if time.time() >= end:
            return None
        time.sleep(0.3)


KEYSYMS = {"Down": 0xFF54, "Up": 0xFF52, "Return": 0xFF0D, "Escape": 0xFF1B, "Tab": 0xFF09}


def keysym(name):
    return KEYSYMS[name]


def main(argv):
    if not argv:
        print(__doc__)
        return 2
    cmd, args = argv[0], argv[1:]
    if cmd == "in":
        global SCOPE
        SCOPE = args[0]
        return main(args[1:])
    if cmd == "wait-app":
        end = time.time() + float(args[0])
        while time.time() < end:
            if app() is not None:
                return 0
            time.sleep(0.3)
        print("application not on the accessibility bus", file=sys.stderr)
        return 1
    if cmd == "dump":
        a = app()
        if a is None:
            return 1
        for depth, node in walk(a):
            try:
                print("%d|%s|%s|%s" % (depth, node.getRoleName(), node.name, node.description))
            except Exception:
                pass
        return 0
    if cmd in ("has", "wait-text"):
        secs = float(args[2]) if len(args) > 2 else 0.0
        return 0 if find(args[0], args[1], secs) is not None else 1
    if cmd == "desc":
        # desc ROLE NAME TEXT SECS: the node's description comes to hold TEXT.
        end = time.time() + float(args[3])
        while True:
            node = find(args[0], args[1])
            try:
                if node is not None and args[2] in (node.description or ""):
                    return 0
            except Exception:
                pass
            if time.time() >= end:
                return 1
            time.sleep(0.3)
    if cmd == "gone":
        end = time.time() + float(args[2])
        while True:
            if find(args[0], args[1]) is None:
                return 0
            if time.time() >= end:
                return 1
            time.sleep(0.3)
    if cmd == "visible":
        end = time.time() + (float(args[2]) if len(args) > 2 else 5.0)
        while True:
            node = find(args[0], args[1], 5.0)
            try:
                if node is not None and node.getState().contains(pyatspi.STATE_VISIBLE):
                    return 0
            except Exception:
                pass
            if time.time() >= end:
                return 1
            time.sleep(0.3)
    if cmd == "checked":
        node = find(args[0], args[1], 5.0, prefer_showing=True)
        try:
            if node is not None and node.getState().contains(pyatspi.STATE_CHECKED):
                return 0
            states = [pyatspi.stateToString(s) for s in node.getState().getStates()] if node is not None else None
            print("not checked: %s %s %s" % (args[0], args[1], states), file=sys.stderr)
        except Exception as e:
            print("cannot read the state: %s" % e, file=sys.stderr)
        return 1
    if cmd == "items":
        item = find("menu item", args[0], 5.0)
        node = None
        if item is not None:
            for i in range(item.childCount):
                child = item.getChildAtIndex(i)
                if child is not None and child.getRoleName() in ("popup menu", "menu"):
                    node = child
        if node is None:
            print("no menu " + args[0], file=sys.stderr)
            return 1
        # Items are visible only while their menu is open: open it, read, close it.
        try:
            item.queryAction().doAction(0)
        except Exception:
            pass
        time.sleep(0.5)
        names = []
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is None:
                continue
            try:
                visible = child.getState().contains(pyatspi.STATE_VISIBLE)
            except Exception:
                visible = True
            if visible and child.getRoleName() != "separator":
                names.append(child.name)
        try:
            item.queryAction().doAction(0)
        except Exception:
            pass
        print("\n".join(names))
        return 0
    if cmd == "text-of":
        secs = float(args[2]) if len(args) > 2 else 0.0
        node = find(args[0], args[1] + "*", secs)
        if node is None:
            return 1
        print(node.name)
        return 0
    if cmd in ("showing", "not-showing"):
        # showing ROLE NAME SECS: such a node comes to be on screen (not-showing: none is).
        end = time.time() + float(args[2])
        want = cmd == "showing"
        while True:
            a = app()
            found = False
            if a is not None:
                for _, node in walk(a):
                    if matches(node, args[0], args[1]) and showing(node):
                        found = True
                        break
            if found == want:
                return 0
            if time.time() >= end:
                return 1
            time.sleep(0.3)
    if cmd == "type":
        # type ROLE NAME TEXT: the field (a shown one first) gets TEXT as its contents.
        node = find(args[0], args[1], 5.0, prefer_showing=True)
        if node is None:
            print("not found: %s %s" % (args[0], args[1]), file=sys.stderr)
            return 1
        try:
            node.queryEditableText().setTextContents(args[2])
        except Exception as e:
            print("cannot type: %s" % e, file=sys.stderr)
            return 1
        return 0
    if cmd == "click":
        node = find(args[0], args[1], 5.0, prefer_showing=True)
        if node is None:
            print("not found: %s %s" % (args[0], args[1]), file=sys.stderr)
            return 1
        try:
            node.queryAction().doAction(0)
        except Exception:
            pass  # an action opening a modal box answers only when it closes
        return 0
    if cmd == "key":
        # Popup menus are not children of the application on the bus: keys reach them.
        for name in args:
            pyatspi.Registry.generateKeyboardEvent(keysym(name), None, pyatspi.KEY_SYM)
            time.sleep(0.3)
        return 0
    print("unknown command " + cmd, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
