#!/usr/bin/python3
"""The real program as assistive technology meets it: read through AT-SPI (pyatspi) on a
private bus, driven with xdotool, then listened to by the Orca screen reader, whose SPEECH
OUTPUT lines are checked. Usage: a11y_test.py PROGRAM"""

import re
import subprocess
import sys
import time

from session import Session, wait_until

NAME = "a11y"
DEFAULTS = {"sma": "149597870691", "m1": "1.98911E+30", "m2": "5.9736E+24"}
L1 = "1491544586.75608"
VELOCITY = "29489.4285880961"

# Each box: its accessible name (its label) and words its description must hold.
BOXES = [
    ("sma", ["separation", "metres"]),
    ("m1", ["primary", "kilograms"]),
    ("m2", ["secondary", "kilograms"]),
    ("L1", ["secondary", "metres"]),
    ("L2", ["nothing is computed"]),
    ("Orbital Velocity", ["primary", "metres per second"]),
]


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Program:
    """The running program as pyatspi shows it."""

    def __init__(self, session, **extra_env):
        import pyatspi  # after the session, so that it reads the private bus

        self.pyatspi = pyatspi
        self.session = session
        self.process = session.start_program(**extra_env)
        self.app = wait_until(self.find_app, 20)
        check(self.app is not None, "the program did not appear on the AT-SPI bus")
        self.window = wait_until(lambda: self.app.childCount > 0 and self.app[0], 10)
        check(self.window, "the program shows no window on the AT-SPI bus")
        wait_until(lambda: self.box("Orbital Velocity"), 10)
        self.x_window = wait_until(self.find_x_window, 10)
        check(self.x_window, "no X window named Vantorel")
        self.activate()

    def find_app(self):
        for app in self.pyatspi.Registry.getDesktop(0):
            if app is not None and app.name.lower() == "vantorel":
                return app
        return None

    def find_x_window(self):
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Vantorel$"],
                             env=self.session.env, capture_output=True, text=True).stdout
        return out.split()[0] if out.split() else None

    def activate(self):
        self.session.xdotool("windowactivate", "--sync", self.x_window)

    # Roles by number: their names differ between AT-SPI versions ("push button", "button").
    def child(self, name, role):
        for child in self.window:
            if child is not None and child.name == name and child.getRole() == role:
                return child
        return None

    def box(self, name):
        return self.child(name, self.pyatspi.ROLE_TEXT)

    def button(self):
        return self.child("Compute", self.pyatspi.ROLE_PUSH_BUTTON)

    def text(self, name):
        return self.box(name).queryText().getText(0, -1)

    def set_text(self, name, text):
        self.box(name).queryEditableText().setTextContents(text)
        check(wait_until(lambda: self.text(name) == text, 5), "could not set %s" % name)

    def clear_results(self):
        self.set_text("L1", "")
        self.set_text("Orbital Velocity", "")

    def focus(self, accessible):
        accessible.queryComponent().grabFocus()
        check(wait_until(lambda: accessible.getState().contains(self.pyatspi.STATE_FOCUSED), 5),
              "%s did not take the focus" % accessible.name)

    def results(self):
        return self.text("L1"), self.text("Orbital Velocity")

    def wait_results(self, expected, timeout=10):
        wait_until(lambda: self.results() == expected, timeout)
        return self.results()

    def alert(self):
        for window in self.app:
            if window is not None and window.getRole() == self.pyatspi.ROLE_ALERT:
                return window
        return None

    def close(self):
        self.session.stop_program()


def descendants_names(accessible):
    names = []
    for child in accessible:
        if child is None:
            continue
        names.append(child.name)
        names.extend(descendants_names(child))
    return names


# The AT-SPI cases, in order, on one running program.

def identity(p):
    check(p.app.name == "Vantorel", "application named %r" % p.app.name)
    check(p.window.getRole() == p.pyatspi.ROLE_FRAME, "window role %r" % p.window.getRoleName())
    check(p.window.name == "Vantorel", "window named %r" % p.window.name)
    title = subprocess.run(["xdotool", "getwindowname", p.x_window], env=p.session.env,
                           capture_output=True, text=True).stdout.strip()
    check(title == "Vantorel", "window title %r" % title)


def names_and_units(p):
    check(p.button() is not None, "no push button named Compute")
    for name, words in BOXES:
        box = p.box(name)
        check(box is not None, "no text box named %r" % name)
        description = box.description.lower()
        for word in words:
            check(word in description, "%s's description %r lacks %r" % (name, description, word))


def one_attribute_run(p):
    for name, text in DEFAULTS.items():
        check(p.text(name) == text, "%s holds %r" % (name, p.text(name)))
        t = p.box(name).queryText()
        for offset in (0, len(text) // 2, len(text) - 1):
            _, start, end = t.getAttributes(offset)
            check((start, end) == (0, len(text)),
                  "%s: attribute run at %d is %d..%d, not 0..%d" %
                  (name, offset, start, end, len(text)))


def press_action(p):
    p.clear_results()
    action = p.button().queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    check("Press" in names, "the button's actions are %r" % names)
    action.doAction(names.index("Press"))
    got = p.wait_results((L1, VELOCITY))
    check(got == (L1, VELOCITY), "after Press the results are %r" % (got,))


def enter_on_button(p, key):
    p.clear_results()
    p.focus(p.button())
    p.session.xdotool("key", key)
    got = p.wait_results((L1, VELOCITY))
    check(got == (L1, VELOCITY), "after %s on the button the results are %r" % (key, got))


def enter_in_box(p):
    p.clear_results()
    p.focus(p.box("m1"))
    # Then Tab: once the focus has moved on to m2 the program has handled both keys before
    # it, and a press by either would have filled the results (a press computes at once).
    for key in ("Return", "KP_Enter", "Tab"):
        p.session.xdotool("key", key)
    m2 = p.box("m2")
    check(wait_until(lambda: m2.getState().contains(p.pyatspi.STATE_FOCUSED), 10),
          "Tab after Enter in m1 did not move the focus to m2")
    check(p.results() == ("", ""), "Enter in a box pressed Compute: %r" % (p.results(),))


def tree_texts(accessible):
    """The names and descriptions of accessible and of everything below it."""
    texts = [accessible.name, accessible.description]
    for child in accessible:
        if child is not None:
            texts.extend(tree_texts(child))
    return [t for t in texts if t]


def fault_alert(p):
    # Results first, and with them their announcement.
    p.clear_results()
    p.focus(p.button())
    p.session.xdotool("key", "space")
    check(p.wait_results((L1, VELOCITY)) == (L1, VELOCITY), "Space did not compute")
    p.set_text("L1", "old")
    p.set_text("Orbital Velocity", "old")
    p.set_text("m1", "")
    p.focus(p.button())
    p.session.xdotool("key", "space")
    alert = wait_until(p.alert, 10)
    check(alert is not None, "no alert after a press with m1 empty")
    names = descendants_names(alert) + [alert.name, alert.description]
    texts = " | ".join(n for n in names if n)
    check("Division by zero" in texts, "the alert says %r" % texts)
    check("m1 was read as 0, m2 as 5.9736E+24, sma as 149597870691." in texts,
          "the alert does not say how the boxes were read: %r" % texts)
    check(p.results() == ("old", "old"), "while the alert is up the results are %r"
          % (p.results(),))
    p.session.xdotool("key", "Return")
    check(wait_until(lambda: p.alert() is None, 10), "the alert did not close on Return")
    got = p.wait_results(("", ""))
    check(got == ("", ""), "after the fault the results are %r" % (got,))
    stale = [t for t in tree_texts(p.app) if L1 in t or VELOCITY in t]
    check(not stale, "after the fault the accessibility tree still says %r" % stale)
    p.set_text("m1", DEFAULTS["m1"])


ATSPI_CASES = [
    ("the application is Vantorel, its window a frame titled Vantorel", identity),
    ("every control is named, every box's description gives its unit", names_and_units),
    ("one attribute run over the whole text of each box", one_attribute_run),
    ("the button's Press action computes", press_action),
    ("Enter on the focused button computes", lambda p: enter_on_button(p, "Return")),
    ("keypad Enter on the focused button computes", lambda p: enter_on_button(p, "KP_Enter")),
    ("Enter in a box does not press Compute", enter_in_box),
    ("the fault alert names the fault and the readings; no result stays after it",
     fault_alert),
]


# The Orca cases, on a program started after Orca.

def spoken(session, since=0):
    lines = session.orca_lines()[since:]
    found = (re.search(r"SPEECH OUTPUT: '(.*?)' ?(\{|$)", line) for line in lines)
    return [m.group(1) for m in found if m]


def wait_spoken(session, since, needle, timeout=15):
    return wait_until(lambda: any(needle in s for s in spoken(session, since)), timeout)


def key_and_listen(session, key, heard, timeout=15):
    """Presses a key and waits until Orca has said heard and then fallen quiet: a key
    pressed while Orca still works through the last focus change makes it drop events."""
    since = len(session.orca_lines())
    session.xdotool("key", key)
    if not wait_spoken(session, since, heard, timeout):
        return None
    count = len(session.orca_lines())
    quiet_since = time.monotonic()
    deadline = quiet_since + 5
    while time.monotonic() < deadline and time.monotonic() - quiet_since < 0.7:
        time.sleep(0.1)
        if len(session.orca_lines()) != count:
            count = len(session.orca_lines())
            quiet_since = time.monotonic()
    return spoken(session, since)


def cut_short(utterances, number):
    """An utterance holding the number less its last character, and not the whole."""
    head = re.escape(number[:-1])
    pattern = re.compile(head + "(?!" + re.escape(number[-1]) + ")")
    return [u for u in utterances if pattern.search(u)]


def orca_tab_speaks_numbers_whole(p):
    session = p.session
    since = len(session.orca_lines())
    for name in ("sma", "m1", "m2"):
        check(key_and_listen(session, "Tab", DEFAULTS[name]),
              "Orca did not speak %s %s on Tab; it said %r" %
              (name, DEFAULTS[name], spoken(session, since)))
    for name, number in DEFAULTS.items():
        short = cut_short(spoken(session, since), number)
        check(not short, "Orca cut %s short: %r" % (name, short))


def orca_space_speaks_results(p):
    session = p.session
    # Back to the button a step at a time, as a user would: each key once the reader has
    # said where the focus is.
    since = len(session.orca_lines())
    for heard in (DEFAULTS["m1"], DEFAULTS["sma"], "Compute"):
        check(key_and_listen(session, "shift+Tab", heard),
              "Orca did not say %r on Shift+Tab: %r" % (heard, spoken(session, since)))
    check(p.button().getState().contains(p.pyatspi.STATE_FOCUSED),
          "Shift+Tab did not come back to the button")
    since = len(session.orca_lines())
    session.xdotool("key", "space")
    for number, unit in ((L1, "metres"), (VELOCITY, "metres per second")):
        check(wait_spoken(session, since, number),
              "Orca did not speak %s after Space; it said %r" % (number, spoken(session, since)))
    said = " ".join(spoken(session, since))
    check(re.search(re.escape(L1) + r" metres\b", said) and
          re.search(re.escape(VELOCITY) + r" metres per second", said),
          "the results were spoken without units: %r" % said)


# The program in German, as a German user starts it; Orca itself stays as it was.
GERMAN = {"LANGUAGE": "de", "LANG": "de_DE.UTF-8", "LC_ALL": "de_DE.UTF-8"}
GERMAN_ANNOUNCEMENT = ("L1 ist 1491544586,75608 Meter vom Sekundärkörper entfernt; "
                       "die Bahngeschwindigkeit beträgt 29489,4285880961 Meter pro Sekunde.")
GERMAN_SMA = "Abstand der beiden Körper, in Metern"


def orca_speaks_german(p):
    """The program started again in German: after Compute Orca says the results in German
    with German numbers, and it reads a box's German description."""
    p.close()
    session = p.session
    since = len(session.orca_lines())
    german = Program(session, **GERMAN)
    check(wait_spoken(session, since, "Compute", 15),
          "Orca did not speak the German window's button: %r" % spoken(session, since))
    check(german.button().getState().contains(german.pyatspi.STATE_FOCUSED),
          "the German window's button has no focus")
    check(key_and_listen(session, "space", GERMAN_ANNOUNCEMENT),
          "Orca did not speak the German announcement after Space: %r" % spoken(session, since))
    since = len(session.orca_lines())
    check(key_and_listen(session, "Tab", GERMAN_SMA),
          "Orca did not speak sma's German description on Tab: %r" % spoken(session, since))
    german.close()


ORCA_CASES = [
    ("Orca speaks every default number whole on Tab", orca_tab_speaks_numbers_whole),
    ("Orca speaks both results with units after Space on the button",
     orca_space_speaks_results),
    ("Orca speaks the German window's announcement and a German description",
     orca_speaks_german),
]


def run_cases(program, cases, counts):
    for title, case in cases:
        try:
            case(program)
            counts[0] += 1
            print("%s: %s" % (NAME, title), flush=True)
        except Failure as failure:
            counts[1] += 1
            print("%s: FAIL: %s: %s" % (NAME, title, failure), flush=True)
        except Exception as error:  # an AT-SPI call that failed is a failed case too
            counts[1] += 1
            print("%s: FAIL: %s: %s: %s" % (NAME, title, type(error).__name__, error),
                  flush=True)


def main():
    counts = [0, 0]
    session = Session(sys.argv[1])
    try:
        session.start()
        program = Program(session)
        run_cases(program, ATSPI_CASES, counts)
        program.close()

        session.start_orca()
        ready = wait_until(lambda: any("SPEECH: Initializing" in l for l in session.orca_lines()),
                           30)
        if not ready:
            raise Failure("Orca did not start: " + session.log("orca")[-2000:])
        # Orca greets once its listeners are registered: what is shown from then on, it hears.
        wait_spoken(session, 0, "Screen reader on.", 15)
        since = len(session.orca_lines())
        program = Program(session)
        if not wait_spoken(session, since, "Compute", 10):
            # The window came up before Orca listened: move the focus away and back.
            p = program
            p.session.xdotool("key", "Tab")
            p.session.xdotool("key", "shift+Tab")
            wait_spoken(session, since, "Compute", 10)
        run_cases(program, ORCA_CASES, counts)
        if counts[1]:
            print("%s: Orca said: %r" % (NAME, spoken(session)[-30:]))
    except (Failure, RuntimeError) as failure:  # the session or the program did not start
        counts[1] += 1
        print("%s: FAIL: %s" % (NAME, failure))
    except Exception as error:  # a tool missing or hanging while the session starts
        counts[1] += 1
        print("%s: FAIL: %s: %s" % (NAME, type(error).__name__, error))
    finally:
        session.close()
    print("%s: %d passed, %d failed" % (NAME, counts[0], counts[1]))
    return 1 if counts[1] else 0


if __name__ == "__main__":
    sys.exit(main())
