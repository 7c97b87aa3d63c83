#!/usr/bin/env bash
# Measures the start of murv-updater to its page's load event, and the memory of every process of
# its web view (the UI process with its WebKitWebProcess and WebKitNetworkProcess children), beside
# a bare WebKitGTK window that shows the same page (bench/bare_webview.cc).
#
#   bench/window_start.sh [runs]        (default 5 runs of each program)
#
# It builds nothing: build first (scripts/build.sh). Each run gets its own virtual display, session
# bus and scratch HOME, so nothing of the user's desktop or profile is touched or reused. Memory
# is taken a moment after the load, summed over the process tree: PSS (each shared page counted
# once, shared out among its users) and RSS (every resident page of every process).
set -euo pipefail

if [ "${1:-}" = "--one" ]; then
  # One run inside its display and bus: <name> <command...>
  shift
  name=$1
  shift
  source "$(dirname "$0")/page_loaded.sh"
  start=$(date +%s%N)
  start_until_page_loaded 600 "$name" "$@" || exit 1
  loaded=$(date +%s%N)
  sleep "${MURV_BENCH_SETTLE:-2}"
  # The process tree below the program.
  tree=("$pid")
  frontier=("$pid")
  table=$(ps -e -o pid=,ppid=)
  while ((${#frontier[@]})); do
    next=()
    for p in "${frontier[@]}"; do
      while read -r child; do
        next+=("$child")
      done < <(awk -v parent="$p" '$2 == parent { print $1 }' <<<"$table")
    done
    tree+=("${next[@]}")
    frontier=("${next[@]}")
  done
  pss=0
  rss=0
  names=()
  for p in "${tree[@]}"; do
    [ -r "/proc/$p/smaps_rollup" ] || continue
    names+=("$(tr -d ' ' <"/proc/$p/comm")")
    pss=$((pss + $(awk '/^Pss:/ { print $2 }' "/proc/$p/smaps_rollup")))
    rss=$((rss + $(awk '/^Rss:/ { print $2 }' "/proc/$p/smaps_rollup")))
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -f "$log"
  printf 'result %s %d %d %d %s\n' "$name" $(((loaded - start) / 1000000)) "$pss" "$rss" \
    "$(IFS=,; echo "${names[*]}")"
  exit 0
fi

cd "$(dirname "$0")/.."
build=${MURV_BUILD_DIR:-build}
# The runs start in their own folders: the programs are named by absolute paths.
case $build in /*) ;; *) build=$PWD/$build ;; esac
runs=${1:-5}
app=$build/murv-updater
bare=$build/bench/bare_webview
for program in "$app" "$bare"; do
  if [ ! -x "$program" ]; then
    echo "$program is missing: build first (scripts/build.sh)" >&2
    exit 1
  fi
done

one_run() {
  local scratch
  scratch=$(mktemp -d)
  mkdir -p "$scratch/home" "$scratch/config" "$scratch/data" "$scratch/cache" "$scratch/state"
  mkdir -m 700 -p "$scratch/runtime"
  env -u DBUS_SESSION_BUS_ADDRESS HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" \
    XDG_DATA_HOME="$scratch/data" XDG_CACHE_HOME="$scratch/cache" XDG_STATE_HOME="$scratch/state" \
    XDG_RUNTIME_DIR="$scratch/runtime" MURV_REPORT_LOAD=1 \
    xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- \
    bash "$PWD/bench/window_start.sh" --one "$@" 2>/dev/null | awk '$1 == "result" { $1 = ""; print substr($0, 2) }'
  rm -rf "$scratch"
}

results=$(mktemp)
trap 'rm -f "$results"' EXIT
for ((i = 1; i <= runs; i++)); do
  one_run murv-updater "$app" >>"$results"
  one_run bare-webview "$bare" >>"$results"
done

printf '%-14s %5s %14s %10s %10s  %s\n' program run "start→load ms" "PSS MiB" "RSS MiB" processes
awk '{ n[$1]++; printf "%-14s %5d %14d %10.1f %10.1f  %s\n", $1, n[$1], $2, $3 / 1024, $4 / 1024, $5 }' \
  "$results"
echo
echo "medians over $runs runs:"
for name in murv-updater bare-webview; do
  median() { grep "^$name " "$results" | awk -v f="$1" '{ print $f }' | sort -n |
             awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
  printf '%-14s start→load %6.0f ms   PSS %7.1f MiB   RSS %7.1f MiB\n' "$name" "$(median 2)" \
    "$(echo "$(median 3)" | awk '{ print $1 / 1024 }')" "$(echo "$(median 4)" | awk '{ print $1 / 1024 }')"
done
