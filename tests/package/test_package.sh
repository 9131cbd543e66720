#!/usr/bin/env bash
# Builds the .deb from a build tree, unpacks it into a throw-away root and checks what a user
# would get: the files and only those, the desktop entry and AppStream data as the validators
# see them, lintian without errors, tarvo as the tarvo:// handler, and the unpacked program
# running from its private library directory.
#   test_package.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir="$1"
build="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

for tool in dpkg-deb desktop-file-validate appstreamcli lintian update-desktop-database gio; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/deps.sh)" >&2; exit 1; }
done

deb="$("$source_dir/scripts/package.sh" --reuse "$build" --output "$work/out" 2>"$work/package.err")" ||
  { cat "$work/package.err" >&2; exit 1; }
echo "package: $deb ($(du -k "$deb" | cut -f1) KiB)"
root="$work/root"
dpkg-deb -x "$deb" "$root"
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"

# What ships, and what must not.
expected=(/usr/bin/tarvo /usr/share/applications/tarvo.desktop
  /usr/share/metainfo/com.halvern.tarvo.metainfo.xml /usr/share/doc/tarvo/copyright
  /usr/share/doc/tarvo/changelog.gz /usr/share/man/man1/tarvo.1.gz
  /usr/share/icons/hicolor/scalable/apps/tarvo.svg
  /usr/share/dbus-1/services/com.halvern.tarvo.service
  /usr/share/tarvo/qtwebengine_dictionaries/en-US.bdic)
libdir="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/tarvo"
for lib in app web engine platform analytics imessage intelligence media; do expected+=("$libdir/libtarvo_$lib.so"); done
for size in 16 22 24 32 48 64 128 256 512; do
  expected+=("/usr/share/icons/hicolor/${size}x$size/apps/tarvo.png")
  png="$root/usr/share/icons/hicolor/${size}x$size/apps/tarvo.png"
  [[ -f "$png" ]] && ! file "$png" | grep -q "$size x $size" && fail "$png is not $size px"
done
for path in "${expected[@]}"; do
  grep -qx "$path" "$work/contents" || fail "missing $path"
done
if grep -E 'standin|/test_|bench|fuzz|\.a$|/include/' "$work/contents"; then
  fail "the package holds files of the stand-in, tests, benchmarks or development"
fi

# Dependencies as dpkg-shlibdeps found them, down to the web engine the web library pulls in.
depends="$(dpkg-deb -f "$deb" Depends)"
for dep in libc6 libqt6widgets6 libqt6webenginecore6; do
  [[ "$depends" =~ (^|, )$dep\  ]] || fail "Depends lacks $dep: $depends"
done

# Every ELF file stripped and each of its libraries found, ours inside the unpacked root.
while IFS= read -r elf; do
  file "$elf" | grep -q 'not stripped' && fail "$elf is not stripped"
  if ldd "$elf" | grep -q 'not found'; then
    fail "$elf: $(ldd "$elf" | grep 'not found' | tr -s ' \t' ' ')"
  fi
  ldd "$elf" | grep 'libtarvo_' | grep -qv " => $root/" && fail "$elf loads libtarvo_* from outside the package"
done < <(find "$root" -type f -exec sh -c 'file "$1" | grep -q ELF' _ {} \; -print)
# The home screen starts without the web engine: only the web library, loaded later, needs it.
readelf -d "$root$libdir/libtarvo_app.so" | grep -q 'NEEDED.*WebEngine' &&
  fail "libtarvo_app.so needs the web engine at load"

desktop-file-validate "$root/usr/share/applications/tarvo.desktop" || fail "desktop-file-validate"
# The bus starts the installed program, in the background, for the push distributor.
service="$root/usr/share/dbus-1/services/com.halvern.tarvo.service"
grep -qx 'Name=com.halvern.tarvo' "$service" || fail "the D-Bus service names another bus name"
grep -qx 'Exec=/usr/bin/tarvo --background' "$service" || fail "the D-Bus service starts: $(grep Exec "$service")"
appstreamcli validate --no-net "$root/usr/share/metainfo/com.halvern.tarvo.metainfo.xml" ||
  fail "appstreamcli validate"

# Errors fail the package; warnings are listed for whoever reads the log.
lintian --allow-root "$deb" >"$work/lintian.out" 2>&1 || true
echo "lintian: $(grep -c . "$work/lintian.out") tag(s)"
cat "$work/lintian.out"
grep -q '^E: ' "$work/lintian.out" && fail "lintian reports errors"

# What desktop-file-utils' trigger does on installation makes tarvo the tarvo:// handler.
update-desktop-database "$root/usr/share/applications"
grep -qx 'x-scheme-handler/tarvo=tarvo.desktop;' "$root/usr/share/applications/mimeinfo.cache" ||
  fail "mimeinfo.cache has no tarvo:// handler"
mkdir -p "$work/data-home" "$work/config"
# GLib hides an entry whose program is not on the PATH.
PATH="$root/usr/bin:$PATH" XDG_DATA_DIRS="$root/usr/share" XDG_DATA_HOME="$work/data-home" \
  XDG_CONFIG_HOME="$work/config" gio mime x-scheme-handler/tarvo >"$work/gio.out" 2>&1 || true
grep -q '^Default application for .*: tarvo.desktop$' "$work/gio.out" ||
  { cat "$work/gio.out"; fail "tarvo is not the default tarvo:// handler"; }

# The unpacked program: its version, and the app library found in the private directory.
want="$("$build/bin/tarvo" --version)"
got="$(env -u LD_LIBRARY_PATH "$root/usr/bin/tarvo" --version)" || fail "tarvo --version failed"
echo "tarvo --version: $got"
[[ "$got" == "$want" && "$got" =~ ^[0-9]+\.[0-9]+\.[0-9]+ ]] || fail "tarvo --version said '$got', not '$want'"
mkdir -m 700 -p "$work/run"
if ! env -u LD_LIBRARY_PATH -u TARVO_APP_LIBRARY QT_QPA_PLATFORM=offscreen \
  XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data-home" XDG_CACHE_HOME="$work/cache" \
  XDG_RUNTIME_DIR="$work/run" TARVO_SCREENSHOT_SETTLE_MS=100 \
  timeout 60 "$root/usr/bin/tarvo" --developer-mode --screenshot "$work/shot.png" \
  >"$work/run.log" 2>&1 || [[ ! -s "$work/shot.png" ]]; then
  cat "$work/run.log" >&2
  fail "the unpacked tarvo did not start its app"
fi

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "package checks passed"
