"""Prints the xdg_shell toplevel windows on weston's output, as its protocol log records them.

Reads a log written by `weston --logger-scopes=proto --log=FILE` (weston 10 and 14 write the
same request and event lines; 14 adds the client's PID) and prints one line for each toplevel
whose surface weston has put on an output, with the last values its client sent:
"xdg_shell APP_ID SIZE 'TITLE'". SIZE is "fixed:WIDTHxHEIGHT", the client area (the surface's
opaque region), when the least and greatest sizes asked for are one size: the client area, or
the window's geometry, which holds the decoration the toolkit draws around it too (Qt 6.4
leaves the decoration out of them, Qt 6.8 counts it). Otherwise it is
"MIN..MAX,geometry=WxH,area=WxH" for the reader.
Usage: weston_toplevel.py LOG
"""
import re
import sys

# client 0x55aa0e4f8ed0 (PID 23683) rq xdg_toplevel@14.set_title("Vantorel")
LINE = re.compile(r"client (0x[0-9a-f]+)(?: \(PID \d+\))? (rq|ev) (\w+)@(\d+)\.(\w+)\((.*)\)$")
NEW_ID = re.compile(r"new id (\w+)@(\d+)")
OBJECT = re.compile(r"(\w+)@(\d+)")


def numbers(args):
    return [int(part) for part in args.split(",")]


def size(width_height):
    return "x".join(str(n) for n in width_height) if width_height else "none"


# Each keyed by (client, object id).
surface_of = {}  # xdg_surface -> its wl_surface
geometry = {}  # xdg_surface -> (width, height) of its window geometry
regions = {}  # wl_region -> its rectangles
opaque = {}  # wl_surface -> (width, height) bounding its opaque region
shown = set()  # wl_surface that weston put on an output
toplevels = {}  # xdg_toplevel -> what its client asked for

with open(sys.argv[1], encoding="utf-8", errors="replace") as log:
    for text in log:
        line = LINE.search(text.rstrip("\n"))
        if line is None:
            continue
        client, kind, interface, number, message, args = line.groups()
        key = (client, number)
        if kind == "ev":
            if interface == "wl_surface" and message == "enter":
                shown.add(key)
            continue
        if interface == "xdg_wm_base" and message == "get_xdg_surface":
            surface_of[(client, NEW_ID.search(args).group(2))] = OBJECT.findall(args)[-1][1]
        elif interface == "xdg_surface" and message == "set_window_geometry":
            geometry[key] = tuple(numbers(args)[2:])
        elif interface == "xdg_surface" and message == "get_toplevel":
            toplevels[(client, NEW_ID.search(args).group(2))] = {
                "xdg_surface": key, "app_id": None, "title": None, "min": None, "max": None}
        elif interface == "wl_compositor" and message == "create_region":
            regions[(client, NEW_ID.search(args).group(2))] = []
        elif interface == "wl_region" and message == "add" and key in regions:
            regions[key].append(numbers(args))
        elif interface == "wl_surface" and message == "set_opaque_region":
            region = OBJECT.search(args)
            rects = regions.get((client, region.group(2)), []) if region else []
            opaque[key] = (max(x + w for x, _, w, _ in rects) - min(x for x, _, _, _ in rects),
                           max(y + h for _, y, _, h in rects) - min(y for _, y, _, _ in rects)
                           ) if rects else None
        elif interface == "xdg_toplevel" and key in toplevels:
            toplevel = toplevels[key]
            if message in ("set_app_id", "set_title"):
                # The log writes strings in double quotes, as they came.
                toplevel[message[4:]] = args[1:-1] if args.startswith('"') else None
            elif message in ("set_min_size", "set_max_size"):
                toplevel[message[4:7]] = tuple(numbers(args))

for toplevel in toplevels.values():
    client = toplevel["xdg_surface"][0]
    surface = (client, surface_of.get(toplevel["xdg_surface"]))
    if surface not in shown:
        continue
    area, window = opaque.get(surface), geometry.get(toplevel["xdg_surface"])
    least, greatest = toplevel["min"], toplevel["max"]
    if area and least == greatest and least in (area, window):
        seen = "fixed:" + size(area)
    else:
        seen = f"{size(least)}..{size(greatest)},geometry={size(window)},area={size(area)}"
    print("xdg_shell", toplevel["app_id"], seen, repr(toplevel["title"]))
