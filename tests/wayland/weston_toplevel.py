"""Prints the xdg_shell toplevel windows on weston's output, as its protocol log records them.

Reads a log written by `weston --logger-scopes=proto --log=FILE` (weston 10 and 14 write the
same request and event lines; 14 adds the client's PID) and prints one line for each toplevel
whose surface weston has put on an output, with the last values its client asked for:
"xdg_shell APP_ID MIN..MAX 'TITLE'", sizes as WIDTHxHEIGHT.
Usage: weston_toplevel.py LOG
"""
import re
import sys

# client 0x55aa0e4f8ed0 (PID 23683) rq xdg_toplevel@14.set_title("Vantorel")
LINE = re.compile(r"client (0x[0-9a-f]+)(?: \(PID \d+\))? (rq|ev) (\w+)@(\d+)\.(\w+)\((.*)\)$")
NEW_ID = re.compile(r"new id (\w+)@(\d+)")
OBJECT = re.compile(r"(\w+)@(\d+)")

surface_of = {}  # (client, xdg_surface id) -> wl_surface id
toplevels = {}  # (client, xdg_toplevel id) -> what its client asked for
shown = set()  # (client, wl_surface id) that weston put on an output

with open(sys.argv[1], encoding="utf-8", errors="replace") as log:
    for text in log:
        line = LINE.search(text.rstrip("\n"))
        if line is None:
            continue
        client, kind, interface, number, message, args = line.groups()
        if kind == "ev":
            if interface == "wl_surface" and message == "enter":
                shown.add((client, number))
            continue
        if interface == "xdg_wm_base" and message == "get_xdg_surface":
            new, surface = NEW_ID.search(args), OBJECT.findall(args)[-1]
            surface_of[(client, new.group(2))] = surface[1]
        elif interface == "xdg_surface" and message == "get_toplevel":
            toplevels[(client, NEW_ID.search(args).group(2))] = {
                "surface": surface_of.get((client, number)), "app_id": None, "title": None,
                "min": "0x0", "max": "0x0"}
        elif interface == "xdg_toplevel" and (client, number) in toplevels:
            toplevel = toplevels[(client, number)]
            if message in ("set_app_id", "set_title"):
                # The log writes strings in double quotes, as they came.
                toplevel[message[4:]] = args[1:-1] if args.startswith('"') else None
            elif message in ("set_min_size", "set_max_size"):
                toplevel[message[4:7]] = "x".join(part.strip() for part in args.split(","))

for (client, _), toplevel in toplevels.items():
    if (client, toplevel["surface"]) in shown:
        print("xdg_shell", toplevel["app_id"], toplevel["min"] + ".." + toplevel["max"],
              repr(toplevel["title"]))
