#!/usr/bin/env bash
# One instance per user: with a first instance serving (--interface=aucune), a
# second launch ends with code 0 without serving anything, and the first prints
# that it was asked for its window. Another data folder is another instance.
set -uo pipefail
application="$1"
racine=$(mktemp -d)
premier=""
trap 'exec 7>&- 2>/dev/null; [ -n "$premier" ] && wait "$premier" 2>/dev/null; rm -rf "$racine"' EXIT

export HOME="$racine/maison" XDG_DATA_HOME="$racine/donnees" XDG_RUNTIME_DIR="$racine/execution"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
mkfifo "$racine/entree"
"$application" --interface=aucune <"$racine/entree" >"$racine/premier.log" 2>&1 &
premier=$!
exec 7>"$racine/entree"
for _ in $(seq 1 100); do grep -q "^http://127.0.0.1:" "$racine/premier.log" && break; sleep 0.1; done
grep -q "^http://127.0.0.1:" "$racine/premier.log" || { cat "$racine/premier.log"; echo "première instance : pas d'adresse"; exit 1; }

"$application" --interface=aucune </dev/null >"$racine/second.log" 2>&1
code=$?
for _ in $(seq 1 50); do grep -q "activation demandée" "$racine/premier.log" && break; sleep 0.1; done
if [ "$code" -ne 0 ] || grep -q "^http://" "$racine/second.log"; then
  cat "$racine/second.log"
  echo "second lancement : code $code"
  exit 1
fi
grep -q "^ZEPHAL : activation demandée par un second lancement$" "$racine/premier.log" ||
  { cat "$racine/premier.log"; echo "activation non reçue"; exit 1; }

# Another data folder (another user's profile, another test) is not the same instance.
XDG_DATA_HOME="$racine/autres" "$application" --interface=aucune </dev/null >"$racine/autre.log" 2>&1
grep -q "^http://127.0.0.1:" "$racine/autre.log" || { cat "$racine/autre.log"; echo "autre dossier : non servi"; exit 1; }

exec 7>&-
wait "$premier" || { cat "$racine/premier.log"; echo "première instance : code d'erreur"; exit 1; }
premier=""
echo "ok : second lancement code 0, activation reçue ; autre dossier servi à part"
