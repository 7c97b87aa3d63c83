# Sourced by the window benchmarks. start_until_page_loaded <tries> <what> <command...> starts the
# command in the background with its stderr in a new file, and waits, 10 ms a try, for the
# application's "murv: page loaded" line. It sets `pid` and `log`; when the page did not load it
# prints the log, ends the program and fails.
start_until_page_loaded() {
  local tries=$1 what=$2
  shift 2
  log=$(mktemp)
  "$@" 2>"$log" &
  pid=$!
  for _ in $(seq "$tries"); do
    grep -q "murv: page loaded" "$log" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
  done
  if ! grep -q "murv: page loaded" "$log"; then
    echo "$what: the page did not load" >&2
    cat "$log" >&2
    kill "$pid" 2>/dev/null || true
    return 1
  fi
}
