#!/usr/bin/env bash
# Builds the Debian package of TARVO with CPack and prints the path of the .deb.
#   scripts/package.sh                configures build/ and builds what ships, then packages it
#   scripts/package.sh --reuse DIR    packages the build tree DIR as it is, building nothing
#   --output DIR                      where the .deb goes (default: <build>/package)
# The demo run's screenshots that the AppStream metadata names (scripts/run.sh saves them to
# out/screenshots/) are copied to <output>/screenshots/, to be published with the package.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TARVO_BUILD_DIR:-$root/build}"
reuse=false
output=""
while (($#)); do
  case "$1" in
  --reuse) reuse=true build="$(cd "$2" && pwd)"; shift 2 ;;
  --output) output="$2"; shift 2 ;;
  *) echo "usage: $0 [--reuse BUILD_DIR] [--output DIR]" >&2; exit 2 ;;
  esac
done
output="${output:-$build/package}"
mkdir -p "$output"
output="$(cd "$output" && pwd)"

if ! $reuse; then
  "$root/scripts/deps.sh"
  cmake -S "$root" -B "$build" -G Ninja >/dev/null
  cmake --build "$build" --target tarvo tarvo_app tarvo_analytics tarvo_package_files
fi

# The staging tree goes to the output folder too, so packaging never writes into a shared tree.
cpack --config "$build/CPackConfig.cmake" -B "$output" >"$output/cpack.log" 2>&1 ||
  { cat "$output/cpack.log" >&2; exit 1; }
rm -rf "$output/_CPack_Packages"
deb="$(ls -t "$output"/tarvo_*.deb | head -1)"

shots="$root/out/screenshots"
mapfile -t named < <(sed -n 's|.*<image>.*/\([^/<]*\.png\)</image>.*|\1|p' \
  "$root/packaging/com.halvern.tarvo.metainfo.xml")
for name in "${named[@]}"; do
  if [[ -f "$shots/$name" ]]; then
    mkdir -p "$output/screenshots"
    cp "$shots/$name" "$output/screenshots/"
  else
    echo "package.sh: no $shots/$name (scripts/run.sh makes it); not copied" >&2
  fi
done
echo "$deb"
