# Sourced by the checks that open a window: without Xvfb there is nothing to check; otherwise the
# game gets a data folder and a cache folder of its own under $work, removed at exit.
if ! command -v Xvfb >/dev/null; then
  echo "Xvfb is not installed; nothing to check"
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VANTOREL_DATA_DIR="$work/data" VANTOREL_CACHE_DIR="$work/cache"
