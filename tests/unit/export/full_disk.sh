#!/usr/bin/env bash
# Runs a test program as on a disk that fills up: no file it writes can grow past 64 KiB (the
# file size limit, its signal ignored so that the write fails as on a full disk).
# Usage: full_disk.sh WINE-RUN PROGRAM ARGS...
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)
run=$1
shift
# The Wine server of the prefix writes the registry: it is started before the limit, so that it
# does not inherit it.
"$root/scripts/wine-prefix"
WINEPREFIX="${ALBUM_WINEPREFIX:-$root/build/wineprefix}" wineserver -p5 2>/dev/null || true
trap '' XFSZ
ulimit -f 64
export ALBUM_FILE_SIZE_LIMIT=65536
exec "$run" "$@"
