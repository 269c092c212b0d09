#!/usr/bin/env bash
# The Debian package: built by tools/deb from the installation, it holds the files of
# the installation under /usr, its control file lists the libraries' packages, and
# lintian (when installed) finds no error.
# Usage: deb_test.sh BUILD_DIR SOURCE_DIR
set -u
b=$(cd "$1" && pwd)
src=$2
t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT
failed=0
passed=0
check() {  # DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then passed=$((passed + 1)); else echo "FAIL: $what"; failed=$((failed + 1)); fi
}
deb=$("$src/tools/deb" "$b" "$t/out" 2> "$t/err" | head -1)
check "tools/deb builds a package ($(cat "$t/err"))" test -f "$deb"
dpkg-deb -f "$deb" Package Depends Architecture > "$t/fields" 2>&1
check "the package is nxfm" grep -qx "Package: nxfm" "$t/fields"
check "it depends on the C++ runtime" grep -q "^Depends:.*libstdc++6 (>= " "$t/fields"
check "it is built for this machine" grep -qx "Architecture: $(dpkg --print-architecture)" "$t/fields"
dpkg-deb -c "$deb" | awk '{ print $6 }' > "$t/list"
for f in ./usr/bin/nx ./usr/lib/nx4/NX4MAIN.EXE ./usr/lib/nx4/NX4HELP.EXE ./usr/lib/nx4/SNDOUT.EXE ./usr/lib/nx4/INSTALL.EXE \
  ./usr/lib/nx4/home/NX4.CFG ./usr/share/man/man1/nx.1.gz ./usr/share/doc/nxfm/copyright; do
  check "the package holds $f" grep -qx -- "$f" "$t/list"
done
# What the package unpacks is what an install with PREFIX=/usr lays out, its programs
# without their debugging symbols.
dpkg-deb -x "$deb" "$t/unpacked"
DESTDIR=$t/installed PREFIX=/usr "$src/tools/install" "$b" install
for f in "$t/installed/usr/bin/nx" "$t"/installed/usr/lib/nx4/*.EXE; do strip --strip-unneeded "$f"; done
check "the shipped scripts stay executable" test -x "$t/unpacked/usr/lib/nx4/home/NXTAGGED"
check "the package is the installation" diff -r "$t/installed/usr/lib" "$t/unpacked/usr/lib"
if command -v lintian > /dev/null; then
  check "lintian finds no error" lintian --fail-on error "$deb"
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
