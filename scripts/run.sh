#!/usr/bin/env bash
# Builds TARVO and runs it against tarvo-standin, the stand-in platform, in developer mode.
# With a display: the app in a window (the stand-in must be reachable on 127.0.0.1:443, so the
# script needs root or CAP_NET_BIND_SERVICE for it). Without one: everything runs in a private
# network namespace under Xvfb, and screenshots of the first launch, the welcome panel, the
# signed-in home (both also at the smallest window; light, and dark as a choice), the settings,
# the keyboard shortcuts and About windows, the tray menu with Do not disturb open, the workspace picker, an open workspace,
# the native tools page, the signed-out pane, the crash pane (its page's renderer killed twice),
# the error pane and the update banner on the home screen are saved and their paths printed.
# The stand-in announces a newer release for the banner.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TARVO_BUILD_DIR:-$root/build}"
# A release newer than any build of this tree, so the update banner shows.
newer_release='{"version":"99.0.0","build":1,"linux":{"artifacts":{"deb":{"url":"https://tarvo.localhost/downloads/TARVO-linux-amd64.deb"}}}}'

if [[ "${1:-}" != "--inside" ]]; then
  "$root/scripts/deps.sh"
  cmake -S "$root" -B "$build" -G Ninja >/dev/null
  cmake --build "$build" --target tarvo tarvo_app tarvo-standin
fi

if [[ $(id -u) -eq 0 ]]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  "$build/bin/tarvo-standin" --quiet &
  standin=$!
  trap 'kill $standin 2>/dev/null || true' EXIT
  sleep 2
  curl -s -o /dev/null -d "$newer_release" http://127.0.0.1:8444/control/manifest || true
  "$build/bin/tarvo" --developer-mode "$@"
  exit $?
fi

# Headless: re-enter in a private network namespace, so port 443 is ours.
if [[ "${1:-}" != "--inside" ]]; then
  if [[ $(id -u) -eq 0 ]]; then
    exec unshare -n "$0" --inside
  else
    exec unshare -rn "$0" --inside
  fi
fi

ip link set lo up
shots="${TARVO_SCREENSHOT_DIR:-$root/out/screenshots}"
mkdir -p "$shots"
work="$(mktemp -d)"
trap 'kill ${standin:-0} 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"

"$build/bin/tarvo-standin" --quiet --control-port 8444 >"$work/standin.out" 2>"$work/standin.err" &
standin=$!
for _ in $(seq 1 100); do
  grep -q '"ready":true' "$work/standin.out" 2>/dev/null && break
  sleep 0.1
done

# Every shot shows something of its own: a failed one, or two that came out the same (a spinner
# where a page should be), fail the run at the end.
taken=()
failed=0
shot() { # name, config dir, extra arguments...
  local name="$1" config="$2"
  shift 2
  rm -f "$shots/$name.png"
  if ! XDG_CONFIG_HOME="$config" XDG_DATA_HOME="$config/data" \
    xvfb-run -a -s "-screen 0 1440x960x24" \
    "$build/bin/tarvo" --developer-mode --screenshot "$shots/$name.png" "$@" 2>"$work/$name.log"; then
    echo "run.sh: the $name screenshot failed:" >&2
    tail -20 "$work/$name.log" >&2
    failed=1
    return
  fi
  if grep -q "did not settle" "$work/$name.log"; then
    echo "run.sh: the $name screenshot was saved before its screen settled:" >&2
    grep "did not settle" "$work/$name.log" >&2
    failed=1
  fi
  taken+=("$name")
}

# 1. A first launch: onboarding.
mkdir -p "$work/first/tarvo"
shot first-launch "$work/first"

# The welcome panel stands while start-up runs, and stays with a message when it fails: here the
# preference file cannot be read.
mkdir -p "$work/welcome/tarvo/tarvo.conf"
shot welcome-panel "$work/welcome"

# 2. A signed-in user with no space chosen yet: the signed-in home.
mkdir -p "$work/home/tarvo"
cat >"$work/home/tarvo/tarvo.conf" <<'CONF'
[General]
tarvo.onboarding.google=true
tarvo.onboarding.email=ada@halvern.io
tarvo.onboarding.user_id=u-ada
tarvo.onboarding.user_name=Ada Lovelace
tarvo.appearance.preference=light
CONF
shot signed-in-home "$work/home"
# The same file cut short in its last line: it is set aside and the user is told what was reset.
mkdir -p "$work/damaged/tarvo"
cp "$work/home/tarvo/tarvo.conf" "$work/damaged/tarvo/tarvo.conf"
printf 'tarvo.window.geometry="10,20' >>"$work/damaged/tarvo/tarvo.conf"
shot settings-damaged "$work/damaged" --screenshot-wait tarvo.snack
# A sign-in under way in the browser: what to do there, "Open the browser again" and "Cancel".
shot signing-in "$work/home" --screenshot-click tarvo.home.reauthenticate \
  --screenshot-wait tarvo.home.signing_in
# The same two at the smallest window the app allows.
shot first-launch-880x600 "$work/first" -geometry 880x600+0+0
shot signed-in-home-880x600 "$work/home" -geometry 880x600+0+0
# In German, from the system's language; and in the pseudo-locale (every text accented and 40 %
# longer) at the smallest window, where a clipped label would show.
LANGUAGE=de shot signed-in-home-de "$work/home"
LANGUAGE=en_XA shot pseudo-first-launch-880x600 "$work/first" -geometry 880x600+0+0
LANGUAGE=en_XA shot pseudo-signed-in-home-880x600 "$work/home" -geometry 880x600+0+0
LANGUAGE=en_XA shot pseudo-settings-880x600 "$work/home" --screenshot-click tarvo.home.settings \
  -geometry 880x600+0+0
LANGUAGE=en_XA shot pseudo-native-hub-880x600 "$work/home" \
  --screenshot-click tarvo.home.more_menu/hub -geometry 880x600+0+0
# The same home while the stand-in announces a newer release: the update banner on top.
curl -s -o /dev/null -d "$newer_release" http://127.0.0.1:8444/control/manifest
# No desktop notification server here: its popup of the same release would cover the banner.
DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" shot update-banner "$work/home" \
  --screenshot-wait tarvo.updateBanner
curl -s -o /dev/null -X DELETE http://127.0.0.1:8444/control/manifest

# 3. A sign-in completion without a workspace: the picker with the stand-in's organisations.
# The settings page (Notifications first; Appearance, Desktop, Site permissions below), from the
# home screen's button.
shot settings "$work/home" --screenshot-click tarvo.home.settings
shot settings-880x600 "$work/home" --screenshot-click tarvo.home.settings -geometry 880x600+0+0
# Its Spelling and Downloads sections, chosen in the section list.
shot settings-spelling "$work/home" --screenshot-click tarvo.home.settings \
  --screenshot-click tarvo.settings.sections/spelling
shot settings-downloads-880x600 "$work/home" --screenshot-click tarvo.home.settings \
  --screenshot-click tarvo.settings.sections/downloads -geometry 880x600+0+0
# The same user who chose Dark in Settings: home and the settings in the night palette.
mkdir -p "$work/dark/tarvo"
sed 's/^tarvo.appearance.preference=light$/tarvo.appearance.preference=dark/' \
  "$work/home/tarvo/tarvo.conf" >"$work/dark/tarvo/tarvo.conf"
shot home-dark "$work/dark"
shot settings-dark-880x600 "$work/dark" --screenshot-click tarvo.home.settings \
  -geometry 880x600+0+0
# Help from the home menu: every key of the window, and About with the version and licences.
shot shortcuts-880x600 "$work/home" --screenshot-click tarvo.home.more_menu/shortcuts \
  --screenshot-wait tarvo.help.shortcuts -geometry 880x600+0+0
shot about "$work/home" --screenshot-click tarvo.home.more_menu/about \
  --screenshot-wait tarvo.help.about
# The tray menu with its "Do not disturb" open while it holds for the next half hour: the
# menu itself, popped up (there is no tray host on this display).
mkdir -p "$work/dnd/tarvo"
cp "$work/home/tarvo/tarvo.conf" "$work/dnd/tarvo/tarvo.conf"
echo "tarvo.notifications.doNotDisturb=\"hour $((($(date +%s) + 1800) * 1000))\"" \
  >>"$work/dnd/tarvo/tarvo.conf"
shot tray-menu-do-not-disturb "$work/dnd" --screenshot-menu tarvo.tray.menu/tarvo.tray.dnd

# A sign-in shows the escalations waiting (the stand-in seeds two for the demo user).
inbox() { # name, extra arguments...
  local name="$1"
  shift
  mkdir -p "$work/$name/tarvo"
  cp "$work/home/tarvo/tarvo.conf" "$work/$name/tarvo/tarvo.conf"
  echo "tarvo.auth.browser_started_at=$(($(date +%s) * 1000))" >>"$work/$name/tarvo/tarvo.conf"
  local link
  link="$(curl -s -d '{"email":"ada@halvern.io"}' http://127.0.0.1:8444/control/codes |
    sed -n 's/.*"link":"\([^"]*\)".*/\1/p' | sed 's/&workspaceHost=[^&]*//')"
  shot "$name" "$work/$name" "$link" "$@"
}
inbox escalations-inbox
inbox escalations-inbox-880x600 -geometry 880x600+0+0

# The following sign-ins go straight on: no escalations wait.
curl -s -X DELETE http://127.0.0.1:8444/control/escalations >/dev/null

mkdir -p "$work/picker/tarvo"
cp "$work/home/tarvo/tarvo.conf" "$work/picker/tarvo/tarvo.conf"
echo "tarvo.auth.browser_started_at=$(($(date +%s) * 1000))" >>"$work/picker/tarvo/tarvo.conf"
link="$(curl -s -d '{"email":"ada@halvern.io"}' http://127.0.0.1:8444/control/codes |
  sed -n 's/.*"link":"\([^"]*\)".*/\1/p' | sed 's/&workspaceHost=[^&]*//')"
shot workspace-picker "$work/picker" "$link"

# 4. A completed sign-in for the default organisation: the workspace shell redeems the code.
mkdir -p "$work/shell/tarvo"
cp "$work/home/tarvo/tarvo.conf" "$work/shell/tarvo/tarvo.conf"
echo "tarvo.auth.browser_started_at=$(($(date +%s) * 1000))" >>"$work/shell/tarvo/tarvo.conf"
link="$(curl -s -d '{"email":"ada@halvern.io","workspaceHost":"tarvo.halvern.localhost"}' \
  http://127.0.0.1:8444/control/codes | sed -n 's/.*"link":"\([^"]*\)".*/\1/p')"
shot workspace "$work/shell" "$link"

# Find in page over the open workspace, and the downloads panel after a page saved two files, one
# of which broke off on the way.
shell_at() { # name, callback path, extra arguments...
  local name="$1" path="$2"
  shift 2
  mkdir -p "$work/$name/tarvo"
  cp "$work/home/tarvo/tarvo.conf" "$work/$name/tarvo/tarvo.conf"
  echo "tarvo.auth.browser_started_at=$(($(date +%s) * 1000))" >>"$work/$name/tarvo/tarvo.conf"
  # Downloads land in the run's own folder, never in the user's.
  echo "XDG_DOWNLOAD_DIR=\"$work/$name/Downloads\"" >"$work/$name/user-dirs.dirs"
  local link
  link="$(curl -s -d "{\"email\":\"ada@halvern.io\",\"workspaceHost\":\"tarvo.halvern.localhost\",\"path\":\"$path\"}" \
    http://127.0.0.1:8444/control/codes | sed -n 's/.*"link":"\([^"]*\)".*/\1/p')"
  shot "$name" "$work/$name" "$link" "$@"
}
shell_at find-in-page /~general --screenshot-click "Edit/Find in Page…" --screenshot-type "the"
route() { curl -s -o /dev/null -d "$1" http://127.0.0.1:8444/control/routes; }
route '{"host":"tarvo.halvern.localhost","path":"/files/board-notes.pdf","contentType":"application/pdf","body":"%PDF-1.4 board notes","headers":{"Content-Disposition":"attachment; filename=\"Board notes.pdf\""}}'
route '{"host":"tarvo.halvern.localhost","path":"/files/roadmap.zip","contentType":"application/zip","body":"PK","declaredLength":2000000,"headers":{"Content-Disposition":"attachment; filename=\"roadmap.zip\""}}'
route '{"host":"tarvo.halvern.localhost","path":"/~files","contentType":"text/html","body":"<!doctype html><title>Files</title><script>for (const f of [\"/files/board-notes.pdf\", \"/files/roadmap.zip\"]) { const a = document.createElement(\"a\"); a.href = f; a.download = \"\"; document.documentElement.append(a); a.click(); } setTimeout(() => location.replace(\"/~general\"), 1500);</script>"}'
# The first picture is taken once the page has moved on to the channel.
export TARVO_SCREENSHOT_SETTLE_MS=5000
shell_at downloads /~files
shell_at downloads-880x600 /~files -geometry 880x600+0+0
unset TARVO_SCREENSHOT_SETTLE_MS
curl -s -o /dev/null -X DELETE http://127.0.0.1:8444/control/routes

# 5. The native hub from the home menu (its top), and from a Hermes link (scrolled to Hermes).
mkdir -p "$work/hub/tarvo"
cp "$work/home/tarvo/tarvo.conf" "$work/hub/tarvo/tarvo.conf"
shot native-hub "$work/hub" --screenshot-click tarvo.home.more_menu/hub
shot native-hub-880x600 "$work/hub" --screenshot-click tarvo.home.more_menu/hub \
  -geometry 880x600+0+0
shot native-hub-hermes "$work/hub" "tarvo://hermes/status"

# 6. A chosen space whose web session is gone: the shell's own signed-out pane.
space() { # config dir, workspace host
  mkdir -p "$1/tarvo"
  cp "$work/home/tarvo/tarvo.conf" "$1/tarvo/tarvo.conf"
  cat >>"$1/tarvo/tarvo.conf" <<CONF
tarvo.onboarding.ws_kind=org
tarvo.onboarding.ws_id=halvern
tarvo.onboarding.ws_name=Halvern
tarvo.onboarding.ws_host=$2
tarvo.onboarding.ws_home=/~general
tarvo.onboarding.ws_slug=halvern
CONF
}
space "$work/signed-out" tarvo.halvern.localhost
shot workspace-signed-out "$work/signed-out" --screenshot-wait tarvo.shell.paneSignIn

# 7. The page's renderer ends twice within a minute: reloaded once, then the crash pane.
descendants() { # pid: every process under it
  local child
  for child in $(pgrep -P "$1" || true); do
    echo "$child"
    descendants "$child"
  done
}
cmdline() { tr '\0' ' ' 2>/dev/null <"/proc/$1/cmdline" || true; }
renderers() { # the renderers of this script's own app; never another program's
  # Renderers are forked from the engine's zygote and keep its command line.
  local pid parent
  for pid in $(descendants $$); do
    parent="$(awk '{ print $4 }' 2>/dev/null <"/proc/$pid/stat" || true)"
    if [[ -n "$parent" ]] && cmdline "$pid" | grep -q -- '--type=zygote' &&
      cmdline "$parent" | grep -q -- '--type=zygote'; then
      echo "$pid"
    fi
  done
}
end_renderer_twice() { # log of the shot: kills once the page is in, and again once reloaded
  local log="$1" killed=" " fresh pid
  for _ in $(seq 1 300); do
    grep -q "tarvo-ready workspace" "$log" 2>/dev/null && break
    sleep 0.1
  done
  for _ in 1 2; do
    # A renderer that was not there at the last kill: the page's new one.
    for _ in $(seq 1 300); do
      fresh=""
      for pid in $(renderers); do
        [[ "$killed" == *" $pid "* ]] || fresh="$pid"
      done
      [[ -n "$fresh" ]] && break
      sleep 0.1
    done
    [[ -n "$fresh" ]] || return 0
    # The reloaded page settles before the next end, as after a real recovery.
    sleep 2
    for pid in $(renderers); do
      kill -KILL "$pid" 2>/dev/null || true
      killed+="$pid "
    done
  done
}
crashed() { # name, extra arguments...
  local name="$1"
  shift
  mkdir -p "$work/$name/tarvo"
  cp "$work/home/tarvo/tarvo.conf" "$work/$name/tarvo/tarvo.conf"
  echo "tarvo.auth.browser_started_at=$(($(date +%s) * 1000))" >>"$work/$name/tarvo/tarvo.conf"
  local link
  link="$(curl -s -d '{"email":"ada@halvern.io","workspaceHost":"tarvo.halvern.localhost"}' \
    http://127.0.0.1:8444/control/codes | sed -n 's/.*"link":"\([^"]*\)".*/\1/p')"
  rm -f "$work/$name.log"
  end_renderer_twice "$work/$name.log" &
  local killer=$!
  TARVO_READY_MARKS=1 shot "$name" "$work/$name" "$link" --screenshot-wait tarvo.shell.reload "$@"
  kill "$killer" 2>/dev/null || true
  wait "$killer" 2>/dev/null || true
}
crashed workspace-crashed
crashed workspace-crashed-880x600 -geometry 880x600+0+0

# 8. The platform is down: the error pane.
kill "$standin" 2>/dev/null && wait "$standin" 2>/dev/null || true
space "$work/unreachable" tarvo.halvern.localhost
shot workspace-error "$work/unreachable" --screenshot-wait tarvo.shell.retry

# Two shots with the same bytes show the same thing under two names: one of them is wrong.
same="$(cd "$shots" && for name in "${taken[@]}"; do sha256sum "$name.png"; done |
  sort | awk '{ if ($1 == last) print prev " = " $2; last = $1; prev = $2 }')"
if [[ -n "$same" ]]; then
  echo "run.sh: these screenshots are identical, though each should show its own screen:" >&2
  echo "$same" >&2
  failed=1
fi
exit "$failed"
