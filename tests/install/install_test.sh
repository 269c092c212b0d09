#!/usr/bin/env bash
# Installing: tools/install puts a build into a staging tree, the installed nx makes
# each user's home on its first run from the shipped files, links the programs there
# instead of copying them, keeps the user's files across a reinstall (offering a
# changed shipped file beside them as NAME.new), NX_HOME still chooses the home, and
# uninstalling leaves nothing behind. The manual page renders.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR
set -u
b=$(cd "$1" && pwd)
src=$2
t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT
failed=0
passed=0
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }
check() {  # DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then passed=$((passed + 1)); else fail "$what"; fi
}

dest=$t/dest
export DESTDIR=$dest PREFIX=/opt/nxfm
lib=$dest/opt/nxfm/lib/nx4
installit() { "$src/tools/install" "$b" install > "$t/install.out" 2>&1 || { cat "$t/install.out"; fail "install"; }; }
installit
check "nx is installed" test -x "$dest/opt/nxfm/bin/nx"
for p in NX4MAIN.EXE NX4HELP.EXE SNDOUT.EXE INSTALL.EXE; do check "$p is installed" test -x "$lib/$p"; done
check "the shipped configuration is installed" cmp -s "$src/home/NX4.CFG" "$lib/home/NX4.CFG"
check "the manual page is installed" test -s "$dest/opt/nxfm/share/man/man1/nx.1.gz"
if command -v man > /dev/null; then
  man -l "$dest/opt/nxfm/share/man/man1/nx.1.gz" 2> "$t/man.err" | grep -q "XDG_DATA_HOME"
  check "man renders the page" test "${PIPESTATUS[0]}" -eq 0
  check "man renders the page without warnings" test ! -s "$t/man.err"
fi
# Nothing is written into the installation while it runs.
chmod -R a-w "$lib"

# run HOME-ENV...: the installed nx, its keys from a script that shows the help (which
# lies only in a home, so the file manager found the user's home as its HomeDir) and
# quits.
printf 'F1\nESC\nALT+Q\n' > "$t/keys"
run() {
  rm -f "$t/screens" "$t/state"
  env -i PATH=/usr/bin:/bin HOME="$t/user" TMPDIR="$t" NX_KEYS="$t/keys" NX_SCREEN="$t/screens" \
    NX_KEYS_STATE="$t/state" NX_CLOCK="2026-12-22 10:00:00" "$@" "$dest/opt/nxfm/bin/nx" \
    > "$t/out" 2> "$t/err"
  local rc=$?
  [ "$rc" -eq 0 ] || { fail "nx ended with $rc: $(cat "$t/err")"; return 1; }
  grep -q "=== 3 ALT+Q" "$t/screens" || { fail "the file manager never came back from the help"; return 1; }
  sed -n '/=== 2 ESC/,+1p' "$t/screens" | grep -q "NX4 Help System" || { fail "no help shown"; return 1; }
}
mkdir -p "$t/user" "$t/data"
home=$t/data/nx4

# First run: the home is made from the shipped files, the programs are links.
run XDG_DATA_HOME="$t/data"
check "the first run makes the home" cmp -s "$src/home/NX4.CFG" "$home/NX4.CFG"
check "the help file is copied" cmp -s "$src/home/NX4HELP.HLP" "$home/NX4HELP.HLP"
check "the sounds are copied" cmp -s "$src/home/SOUNDS/DONE.WAV" "$home/SOUNDS/DONE.WAV"
for p in NX4MAIN.EXE NX4HELP.EXE SNDOUT.EXE INSTALL.EXE; do
  check "$p is linked, not copied" test "$(readlink "$home/$p")" = "$lib/$p"
done
check "no home under ~/.local when XDG_DATA_HOME is set" test ! -e "$t/user/.local"

# Without XDG_DATA_HOME the home is ~/.local/share/nx4.
run
check "the home defaults to ~/.local/share/nx4" test -f "$t/user/.local/share/nx4/NX4.CFG"

# The user changes a setting and the menu; a reinstall of a new version that ships a
# changed configuration, a new file and a new help file keeps the user's files.
sed -i 's/^Keep Log=.*/Keep Log=1\r/' "$home/NX4.CFG"
grep -q "^Keep Log=1" "$home/NX4.CFG" || fail "the test could not change Keep Log"
printf 'My menu\r\n' > "$home/NX4.MNU"
cp "$home/NX4.CFG" "$t/mine.cfg"
chmod -R u+w "$lib"
installit
printf '[New Section]\r\nNew Setting=1\r\n' >> "$lib/home/NX4.CFG"
printf 'new\r\n' > "$lib/home/NEWFILE.TXT"
printf 'new help\r\n' >> "$lib/home/NX4HELP.HLP"
chmod -R a-w "$lib"
run XDG_DATA_HOME="$t/data"
check "the user's settings survive a reinstall" cmp -s "$t/mine.cfg" "$home/NX4.CFG"
check "the changed shipped configuration is offered beside it" cmp -s "$lib/home/NX4.CFG" "$home/NX4.CFG.new"
check "the user's menu survives" test "$(cat "$home/NX4.MNU")" = $'My menu\r'
check "a new shipped file is added" cmp -s "$lib/home/NEWFILE.TXT" "$home/NEWFILE.TXT"
check "the help file follows the installation" cmp -s "$lib/home/NX4HELP.HLP" "$home/NX4HELP.HLP"
check "the help file is not offered as .new" test ! -e "$home/NX4HELP.HLP.new"

# The installed configuration program (ALT+C) writes the user's NX4.CFG, not the
# installation's: Keep Log, the last setting of its page, goes back to 0, and no other
# byte of the file changes.
printf 'ALT+C\nDOWN\nENTER\nEND\nENTER\nCTRL+Y\n"0"\nENTER\nESC\nESC\n"y"\nALT+Q\n' > "$t/keys.install"
rm -f "$t/screens" "$t/state"
env -i PATH=/usr/bin:/bin HOME="$t/user" TMPDIR="$t" NX_KEYS="$t/keys.install" NX_SCREEN="$t/screens" \
  NX_KEYS_STATE="$t/state" NX_CLOCK="2026-12-22 10:00:00" XDG_DATA_HOME="$t/data" "$dest/opt/nxfm/bin/nx" \
  > "$t/out" 2> "$t/err" || fail "nx with INSTALL ended with $?: $(cat "$t/err")"
sed 's/^Keep Log=1/Keep Log=0/' "$t/mine.cfg" > "$t/expected.cfg"
check "INSTALL changed Keep Log in the user's home and nothing else" cmp -s "$t/expected.cfg" "$home/NX4.CFG"
check "INSTALL left the installation alone" grep -q "New Setting=1" "$lib/home/NX4.CFG"

# NX_HOME still chooses the home.
rm "$home/NEWFILE.TXT"
run XDG_DATA_HOME="$t/data" NX_HOME="$t/other"
check "NX_HOME overrides the user's home" test -f "$t/other/NX4.CFG"
check "NX_HOME leaves the user's own home alone" test ! -e "$home/NEWFILE.TXT"
check "NX_HOME gets the programs linked" test -L "$t/other/NX4MAIN.EXE"

# Uninstalling leaves nothing of the installation; the users' homes stay.
chmod -R u+w "$lib"
"$src/tools/install" "$b" uninstall || fail "uninstall"
left=$(find "$dest" -mindepth 1 | head -5)
check "uninstall leaves nothing (left: $left)" test -z "$left"
check "uninstall keeps the user's home" test -f "$home/NX4.CFG"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
