#!/usr/bin/env bash
# The native window, a second launch: the first window comes to the front and
# gets the keyboard back from another window, and the second launch ends with 0.
# Runs under its own Xvfb (xvfb-run), without a window manager: GTK raises the
# window and gives it the focus itself.
set -uo pipefail
application="$1"
racine=$(mktemp -d)
premier=""
autre=""
trap '[ -n "$premier" ] && kill "$premier" 2>/dev/null; [ -n "$autre" ] && kill "$autre" 2>/dev/null;
      [ -n "$premier" ] && wait "$premier" 2>/dev/null; rm -rf "$racine"' EXIT
export HOME="$racine/maison" XDG_DATA_HOME="$racine/donnees" XDG_RUNTIME_DIR="$racine/execution"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# Waits up to 30 s (a cold WebKit start on a busy machine) for a command to succeed.
attendre() {
  for _ in $(seq 1 300); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}
fenetre_nommee() { xdotool search --name "^$1\$" | head -n1; }
focalisee() { [ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" = "$1" ]; }

"$application" >"$racine/premier.log" 2>&1 &
premier=$!
attendre fenetre_nommee "ZEPHAL Trelmo Pro" && [ -n "$(fenetre_nommee "ZEPHAL Trelmo Pro")" ] ||
  { cat "$racine/premier.log"; echo "première fenêtre absente"; exit 1; }
attendre focalisee "ZEPHAL Trelmo Pro" || { echo "la première fenêtre n'a pas le clavier"; exit 1; }

# Another program's window takes the front and the keyboard.
xmessage -name autre -title "Autre programme" -geometry 1600x1000+0+0 "Autre programme" 2>/dev/null &
autre=$!
attendre fenetre_nommee "Autre programme" || { echo "autre fenêtre absente"; exit 1; }
xdotool windowraise "$(fenetre_nommee "Autre programme")"
xdotool windowfocus --sync "$(fenetre_nommee "Autre programme")"
focalisee "Autre programme" || { echo "l'autre fenêtre n'a pas pris le clavier"; exit 1; }

"$application" >"$racine/second.log" 2>&1
code=$?
[ "$code" -eq 0 ] || { cat "$racine/second.log"; echo "second lancement : code $code"; exit 1; }
attendre focalisee "ZEPHAL Trelmo Pro" || { echo "la première fenêtre n'est pas revenue devant"; exit 1; }
# On top: xwininfo lists the screen's windows from the top down.
dessus=$(xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) "\([^"]*\)".*/\2/p' | grep -E "^(ZEPHAL Trelmo Pro|Autre programme)$" | head -n1)
[ "$dessus" = "ZEPHAL Trelmo Pro" ] || { echo "fenêtre du dessus : $dessus"; exit 1; }
[ "$(xdotool search --name "^ZEPHAL Trelmo Pro\$" | wc -l)" -eq 1 ] || { echo "plus d'une fenêtre"; exit 1; }
kill -0 "$premier" || { cat "$racine/premier.log"; echo "première instance arrêtée"; exit 1; }
echo "ok : second lancement code 0, la première fenêtre revient devant avec le clavier"
