# Shared by scripts/web-test and scripts/web-bench (sourced, from the repository's root).

# Serves the last web build on a free local port in the background; sets `port`, and stops the
# server when the calling script exits.
serve_in_background() {
  local log
  log="$(mktemp)"
  scripts/web-serve --no-build 0 >"$log" 2>&1 &
  server=$!
  trap 'kill "$server" 2>/dev/null || true; rm -f "'"$log"'"' EXIT
  port=""
  for _ in $(seq 100); do
    port="$(sed -n 's/^Serving HTTP on .* port \([0-9]*\).*/\1/p' "$log")"
    [ -n "$port" ] && return 0
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
  done
  echo "the web server did not start:" >&2
  cat "$log" >&2
  return 1
}

# Chromium, node and the test packages.
prepare_browser() {
  scripts/web-browser-deps
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
}
