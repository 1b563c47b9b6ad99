#!/usr/bin/env bash
# Runs the application with no display: it must print its fatal start-up message
# on standard error and exit with a failure code, without a window.
set -uo pipefail
application="$1"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

erreurs=$(env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" XDG_DATA_HOME="$home/donnees" \
  "$application" 2>&1 >/dev/null)
code=$?
if [ "$code" -eq 0 ]; then
  echo "code de sortie 0 au lieu d'un échec"
  exit 1
fi
if ! grep -q "^Erreur au démarrage de l'application ZEPHAL" <<<"$erreurs"; then
  echo "message fatal absent ; reçu : $erreurs"
  exit 1
fi
echo "ok : code $code, « $erreurs »"
