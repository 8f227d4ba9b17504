#!/usr/bin/env bash
# album-pack's progress line as a person sees it. On a terminal (a pty; under Wine the console
# Wine makes of it) a line counts the pictures, each count written over the last, cleared before
# the closing line; with stderr redirected to a file there is no such line.
# Usage: terminal_progress.sh ALBUM-PACK [WINE-RUN]
set -uo pipefail
pack=$1 run=${2:-}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
convert -size 640x480 gradient:red-blue a.jpg && convert -size 64x48 gradient:red-green BMP3:b.bmp &&
  convert -size 48x64 plasma:fractal c.jpg || { echo "ImageMagick made no pictures"; exit 1; }
command="$run $pack --fit 32x32 -o out a.jpg b.bmp c.jpg"
failed=0
fail() { echo "FAILED: $*"; failed=1; }

# On a terminal. Wine's console draws each character between codes that hide and show the
# cursor, and moves over a space where it had one: both undone here.
script -qec "$command" /dev/null > tty.raw || fail "album-pack on a terminal: exit status $?"
sed -e 's/\x1b\[?25[lh]//g' -e 's/\x1b\[K\x1b\[1C/ /g' tty.raw > tty.txt
[ "$(tr -cd '\n' < tty.txt | wc -c)" -le 1 ] || fail "the counts are not written over each other: $(cat -v tty.txt)"
tr '\r' '\n' < tty.txt | grep -v '^ *$' > shown.txt
expected=$'album-pack: checked and fitted 1 of 3 pictures\nalbum-pack: checked and fitted 2 of 3 pictures\nalbum-pack: checked and fitted 3 of 3 pictures'
[ "$(head -n 3 shown.txt)" = "$expected" ] || fail "the counts on the terminal: $(cat -v shown.txt)"
sed -n 4p shown.txt | grep -q '^album-pack: wrote out.*: 3 pictures, ' || fail "the closing line: $(cat -v shown.txt)"
[ "$(wc -l < shown.txt)" = 4 ] || fail "more than the counts and the closing line: $(cat -v shown.txt)"

# Redirected: the closing line alone.
rm -rf out out.exe
$command > out.txt 2> err.txt || fail "album-pack redirected: exit status $?"
[ ! -s err.txt ] || fail "stderr redirected holds: $(cat -v err.txt)"
grep -q '^album-pack: wrote out.*: 3 pictures, ' out.txt || fail "stdout redirected: $(cat -v out.txt)"
[ "$failed" = 0 ] && echo "progress on a terminal only: passed"
exit "$failed"
