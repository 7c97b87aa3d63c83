#!/usr/bin/env bash
# Measures whether the page process grows with the application's answers: murv-updater runs
# against the local site stand-in (scripts/site_standin.py) with the account bound and a stream
# alarm naming three widgets, its main button is pressed through the X server (XTest) until it
# has checked the status that many times, and the anonymous memory (RssAnon) of its web process
# is read every MURV_BENCH_EVERY checks (default 250).
#
#   bench/page_memory.sh [checks]       (default 5000; at least 2000)
#   MURV_BENCH_ACCESSIBILITY=1 bench/page_memory.sh     the same with a client on the
#                                                       accessibility bus, as a screen reader
#
# It builds nothing: build first (scripts/build.sh). The run gets its own virtual display,
# session bus and scratch HOME. Each press waits for the status check that it starts (seen in
# the stand-in's request log) and for the button to be free again, so every press is one
# `get_status` call answered in the page. Each reading follows an idle pause of
# MURV_BENCH_IDLE seconds (default 10), in which the page's engine collects its garbage. Even so
# a single reading moves by 10 MiB or more with what the collector happened to keep, so the
# difference of two readings says little: the figure to watch is the growth per 1,000 checks as
# the slope of a least-squares line through every reading from the 1,000th check on, with its
# 95% interval. The goal is met when the whole interval lies under it, missed when the whole
# interval lies above it, and otherwise the run cannot tell (run more checks).
set -euo pipefail

if [ "${1:-}" = "--one" ]; then
  # One run inside its display and bus: <checks> <site log> <program>
  checks=$2
  site_log=$3
  program=$4
  source "$(dirname "$0")/page_loaded.sh"
  start_until_page_loaded 3000 "$program" "$program" || exit 1
  status=0
  /usr/bin/python3 - "$pid" "$checks" "$site_log" <<'PY' || status=$?
import ctypes
import ctypes.util
import os
import sys
import time

pid, checks, site_log = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
idle = float(os.environ.get("MURV_BENCH_IDLE", "10"))
every = max(1, int(os.environ.get("MURV_BENCH_EVERY", "250")))

x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                           ctypes.POINTER(ctypes.c_uint)]
x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
x11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                      ctypes.c_int, ctypes.c_int, ctypes.POINTER(ctypes.c_int),
                                      ctypes.POINTER(ctypes.c_int),
                                      ctypes.POINTER(ctypes.c_ulong)]
x11.XFlush.argtypes = [ctypes.c_void_p]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                      ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                      ctypes.c_ulong]

display = x11.XOpenDisplay(None)
root = x11.XDefaultRootWindow(display)


def find_window(window, title):
    name = ctypes.c_char_p()
    if x11.XFetchName(display, window, ctypes.byref(name)) and name.value == title:
        return window
    root_out, parent = ctypes.c_ulong(), ctypes.c_ulong()
    children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    if not x11.XQueryTree(display, window, ctypes.byref(root_out), ctypes.byref(parent),
                          ctypes.byref(children), ctypes.byref(count)):
        return None
    for i in range(count.value):
        found = find_window(children[i], title)
        if found:
            return found
    return None


window = None
for _ in range(500):
    window = find_window(root, b"Murv")
    if window:
        break
    time.sleep(0.01)
if not window:
    sys.exit("no window named Murv")
x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
x11.XTranslateCoordinates(display, window, root, 0, 0, ctypes.byref(x), ctypes.byref(y),
                          ctypes.byref(child))
# The main button spans the width of the 480 x 400 window above its bottom padding of 14 pixels
# (46 pixels high): its middle is 37 pixels above the window's bottom edge.
target = (x.value + 240, y.value + 400 - 37)


site = open(site_log, encoding="utf-8", errors="replace")
seen = 0


def checks_seen():
    global seen
    # Whole lines only: a line still being written is read at the next look.
    while True:
        at = site.tell()
        line = site.readline()
        if not line.endswith("\n"):
            site.seek(at)
            return seen
        if "POST /api/client-mod/link-status" in line:
            seen += 1


def press():
    xtst.XTestFakeMotionEvent(display, -1, target[0], target[1], 0)
    xtst.XTestFakeButtonEvent(display, 1, 1, 0)
    xtst.XTestFakeButtonEvent(display, 1, 0, 0)
    x11.XFlush(display)


def web_process():
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            with open("/proc/%s/comm" % entry) as comm:
                name = comm.read().strip()
        except OSError:
            continue
        if int(fields[1]) == pid and name.startswith("WebKitWebProces"):
            return int(entry)
    return None


def rss_anon_kib(process):
    # The engine collects its garbage when the page is idle: a reading taken in the middle of the
    # presses would show how much garbage happened to wait, not what stays.
    time.sleep(idle)
    with open("/proc/%d/status" % process) as status:
        for line in status:
            if line.startswith("RssAnon:"):
                return int(line.split()[1])
    return 0


# The refresh at start and the first stream poll settle before the first press.
time.sleep(3)
pump = lambda: None
if os.environ.get("MURV_BENCH_ACCESSIBILITY") == "1":
    # A client on the accessibility bus, as a screen reader is: it listens to the page's
    # changes and reads its whole tree after each check.
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, GLib

    def walk(node):
        count = 1
        for i in range(node.get_child_count()):
            child = node.get_child_at_index(i)
            if child is not None:
                count += walk(child)
        return count

    desktop = Atspi.get_desktop(0)

    def read_tree():
        nodes = 0
        for i in range(desktop.get_child_count()):
            application = desktop.get_child_at_index(i)
            if application is not None and application.get_process_id() == pid:
                application.clear_cache()
                nodes += walk(application)
        return nodes

    nodes = read_tree()
    heard = []
    listener = Atspi.EventListener.new(lambda event: heard.append(event.type))
    for kind in ("object:children-changed", "object:text-changed", "object:property-change",
                 "object:state-changed"):
        listener.register(kind)
    print("accessibility client: %d nodes read" % nodes, flush=True)
    context = GLib.MainContext.default()

    def pump():
        read_tree()
        while context.iteration(False):
            pass
        heard.clear()
web = web_process()
if web is None:
    sys.exit("no web process below the application")
start = checks_seen()
done = 0
lost = 0
readings = []
taken = 0
began = time.monotonic()
while done < checks:
    before = checks_seen()
    press()
    give_up = time.monotonic() + 1.0
    while checks_seen() == before and time.monotonic() < give_up:
        time.sleep(0.002)
    if checks_seen() == before:
        lost += 1  # pressed while the button was still busy: press again
        continue
    done = checks_seen() - start
    # The check's answer follows its site requests; the next press waits for it.
    time.sleep(0.03)
    pump()
    if done >= 1000 and (done // every > taken or done == checks):
        taken = done // every
        readings.append((done, rss_anon_kib(web)))
        print("after %5d checks: RssAnon %7.1f MiB" % (done, readings[-1][1] / 1024), flush=True)


def slope_with_interval(points):
    """The least-squares slope of (checks, MiB) in MiB per 1,000 checks, and the half width of
    its 95% interval (Student's t for the readings' degrees of freedom)."""
    n = len(points)
    xs = [x / 1000 for x, _ in points]
    ys = [kib / 1024 for _, kib in points]
    mean_x, mean_y = sum(xs) / n, sum(ys) / n
    sxx = sum((x - mean_x) ** 2 for x in xs)
    slope = sum((x - mean_x) * (y - mean_y) for x, y in zip(xs, ys)) / sxx
    residual = sum((y - mean_y - slope * (x - mean_x)) ** 2 for x, y in zip(xs, ys))
    freedom = n - 2
    t95 = {1: 12.71, 2: 4.30, 3: 3.18, 4: 2.78, 5: 2.57, 6: 2.45, 7: 2.36, 8: 2.31, 9: 2.26,
           10: 2.23, 15: 2.13, 20: 2.09, 30: 2.04}
    t = t95[max(k for k in t95 if k <= freedom)] if freedom < 60 else 2.0
    return slope, t * (residual / freedom / sxx) ** 0.5


slope, half = slope_with_interval(readings)
first, last = readings[0], readings[-1]
print("result %d %d %d %d %.2f %.2f %d %d %.0f" % (first[0], first[1], last[0], last[1], slope, half,
                                                   len(readings), lost,
                                                   time.monotonic() - began), flush=True)
PY
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -f "$log"
  exit "$status"
fi

cd "$(dirname "$0")/.."
build=${MURV_BUILD_DIR:-build}
case $build in /*) ;; *) build=$PWD/$build ;; esac
checks=${1:-5000}
every=${MURV_BENCH_EVERY:-250}
if [ "$checks" -lt 2000 ]; then
  echo "at least 2000 checks: the growth is read from the 1,000th on" >&2
  exit 2
fi
if [ $(((checks - 1000) / every)) -lt 3 ]; then
  echo "MURV_BENCH_EVERY=$every leaves fewer than four readings after the 1,000th check" >&2
  exit 2
fi
app=$build/murv-updater
if [ ! -x "$app" ]; then
  echo "$app is missing: build first (scripts/build.sh)" >&2
  exit 1
fi

scratch=$(mktemp -d)
site_pid=
cleanup() {
  [ -n "$site_pid" ] && kill "$site_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
mkdir -p "$scratch/home" "$scratch/config" "$scratch/data" "$scratch/cache" "$scratch/state"
mkdir -m 700 -p "$scratch/runtime"
cat >"$scratch/scenario.json" <<'JSON'
{
  "latest": {"version": "0.3.0", "sizeLabel": "1.5 МБ"},
  "link": {"linked": true, "modSeenSec": 700},
  "stream": {"alarm": true, "onAir": 3, "modSilentSec": 700, "modSeenSec": 700,
             "widgets": [{"name": "Вебкам"}, {"name": "Донати"}, {"name": "Ціль збору"}]}
}
JSON
/usr/bin/python3 scripts/site_standin.py --port 0 --demo-game "$scratch/game" \
  "$scratch/scenario.json" >"$scratch/site.env" 2>"$scratch/site.log" &
site_pid=$!
for _ in $(seq 500); do
  [ "$(wc -l <"$scratch/site.env")" -ge 2 ] && break
  sleep 0.01
done
api_base=$(sed -n 's/^MURV_API_BASE=//p' "$scratch/site.env")
wine_prefix=$(sed -n 's/^WINEPREFIX=//p' "$scratch/site.env")
if [ -z "$api_base" ] || [ -z "$wine_prefix" ]; then
  echo "the site stand-in did not start" >&2
  cat "$scratch/site.log" >&2
  exit 1
fi

result=$(env -u DBUS_SESSION_BUS_ADDRESS HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" \
  XDG_DATA_HOME="$scratch/data" XDG_CACHE_HOME="$scratch/cache" XDG_STATE_HOME="$scratch/state" \
  XDG_RUNTIME_DIR="$scratch/runtime" MURV_REPORT_LOAD=1 MURV_API_BASE="$api_base" \
  MURV_BENCH_ACCESSIBILITY="${MURV_BENCH_ACCESSIBILITY:-0}" MURV_BENCH_IDLE="${MURV_BENCH_IDLE:-10}" \
  MURV_BENCH_EVERY="$every" \
  WINEPREFIX="$wine_prefix" \
  xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- \
  bash "$PWD/bench/page_memory.sh" --one "$checks" "$scratch/site.log" "$app" |
  tee /dev/stderr | awk '$1 == "result"')
read -r _ first_n first_kib last_n last_kib growth half count lost seconds <<<"$result"
echo
printf 'web process RssAnon: %.1f MiB after %d checks, %.1f MiB after %d (%d readings)\n' \
  "$(awk -v k="$first_kib" 'BEGIN { print k / 1024 }')" "$first_n" \
  "$(awk -v k="$last_kib" 'BEGIN { print k / 1024 }')" "$last_n" "$count"
printf 'growth: %.2f ± %.2f MiB per 1,000 checks (slope, 95%%; goal: under 1)   %s\n' \
  "$growth" "$half" "$(awk -v g="$growth" -v h="$half" 'BEGIN {
    if (g + h < 1) print "within goal"; else if (g - h >= 1) print "OVER GOAL";
    else print "cannot tell: run more checks" }')"
printf '(%d presses fell on a busy button and were repeated; %d s in all)\n' "$lost" "$seconds"
