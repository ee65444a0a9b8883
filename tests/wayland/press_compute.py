"""Presses Compute through the accessibility bus and prints both result boxes.

Finds the running program by its accessible name, presses the button named Compute with its
action, and waits until the boxes named L1 and Orbital Velocity are filled, as a screen
reader's user would. Prints "L1=TEXT" and "velocity=TEXT"; exits 1 when something is missing.
Usage: press_compute.py APPLICATION_NAME
"""
import sys
import time

import pyatspi


def wait_for(what, find, seconds=30.0):
    deadline = time.monotonic() + seconds
    while True:
        found = find()
        if found is not None:
            return found
        if time.monotonic() > deadline:
            sys.exit(f"press_compute: no {what} after {seconds:.0f} s")
        time.sleep(0.2)


def application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        child = desktop.getChildAtIndex(i)
        if child is not None and child.name == name:
            return child
    return None


def control(app, role, name):
    return pyatspi.utils.findDescendant(
        app, lambda node: node is not None and node.getRole() == role and node.name == name)


def text_of(node):
    return node.queryText().getText(0, -1)


app = wait_for("application " + sys.argv[1], lambda: application(sys.argv[1]))
button = wait_for("Compute button", lambda: control(app, pyatspi.ROLE_PUSH_BUTTON, "Compute"))
boxes = {key: wait_for(name + " box", lambda name=name: control(app, pyatspi.ROLE_TEXT, name))
         for key, name in (("L1", "L1"), ("velocity", "Orbital Velocity"))}
if any(text_of(box) for box in boxes.values()):
    sys.exit("press_compute: the result boxes are filled before Compute")

action = button.queryAction()
names = [action.getName(i) for i in range(action.nActions)]
press = next((i for i, name in enumerate(names) if name.lower() == "press"), None)
if press is None:
    sys.exit(f"press_compute: the button has no Press action, only {names}")
action.doAction(press)
wait_for("results", lambda: all(text_of(box) for box in boxes.values()) or None, seconds=10)
for key, box in boxes.items():
    print(f"{key}={text_of(box)}")
