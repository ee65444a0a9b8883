"""Returns once the program owning an X window has handled every event sent to it before.

Sends it _NET_WM_PING, which the toolkit answers to the root window (as a structure event)
as it reads the ping among its other events, in order. Twice: Qt answers while it reads a batch of X events and
hands their input to its widgets just after, so the second answer comes after that too.
Exits 1 when no answer comes within the seconds given.
Usage: round_trip.py WINDOW SECONDS   (WINDOW as xdotool gives it, in decimal)
"""
import select
import sys
import time

from Xlib import X, display
from Xlib.protocol import event

window_id, seconds = int(sys.argv[1]), float(sys.argv[2])
x = display.Display()
root = x.screen().root
root.change_attributes(event_mask=X.StructureNotifyMask)
window = x.create_resource_object("window", window_id)
protocols, ping = x.intern_atom("WM_PROTOCOLS"), x.intern_atom("_NET_WM_PING")
deadline = time.monotonic() + seconds


def answered(stamp):
    while True:
        while x.pending_events():
            got = x.next_event()
            if (got.type == X.ClientMessage and got.client_type == protocols and
                    got.data[1][0] == ping and got.data[1][1] == stamp):
                return True
        left = deadline - time.monotonic()
        if left <= 0:
            return False
        select.select([x.fileno()], [], [], left)


for stamp in (1, 2):
    window.send_event(event.ClientMessage(window=window, client_type=protocols,
                                          data=(32, [ping, stamp, window_id, 0, 0])))
    x.flush()
    if not answered(stamp):
        sys.exit("round_trip: no answer to _NET_WM_PING from window %d in %g s" %
                 (window_id, seconds))
