#!/usr/bin/env bash
# Browser mode with no Edge, Chrome or Chromium on PATH: the application must say
# so in French on standard error and exit with code 1, serving nothing.
set -uo pipefail
application="$1"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

vide="$home/chemin-vide"
mkdir -p "$vide"
erreurs=$(env -i PATH="$vide" HOME="$home" XDG_DATA_HOME="$home/donnees" "$application" --interface=navigateur 2>&1 >/dev/null)
code=$?
attendu="Erreur au démarrage de l'application ZEPHAL : Aucun navigateur compatible trouvé : installez Microsoft Edge, Google Chrome ou Chromium, puis relancez ZEPHAL Trelmo Pro."
if [ "$code" -ne 1 ] || [ "$erreurs" != "$attendu" ]; then
  echo "code $code, reçu : « $erreurs »"
  exit 1
fi
# Nothing was served, so no port was chosen.
if [ -e "$home/donnees/ZEPHAL/com.zephal.trelmo/navigateur/port" ]; then
  echo "un port a été ouvert"
  exit 1
fi
echo "ok : code $code, « $erreurs »"
