#!/usr/bin/env bash
# Start-up of the Windows application under Wine (headless), against the Linux
# build on the same steps: a cold start of zephal-trelmo-pro(.exe)
# --interface=aucune to the first page served through the browser shell's launch
# address, then a second launch's activation, from its start to the first
# instance taking it (its window would come to the front). Median of 5 runs.
#
#   bench/instance_windows.sh   (needs scripts/build and scripts/build-windows)
set -euo pipefail
cd "$(dirname "$0")/.."

tours=5
objectif_activation_ms=1000
[ -x build/zephal-trelmo-pro ] || { echo "build/zephal-trelmo-pro manque : lancer scripts/build" >&2; exit 1; }
[ -f build-windows/zephal-trelmo-pro.exe ] || { echo "build-windows/zephal-trelmo-pro.exe manque : lancer scripts/build-windows" >&2; exit 1; }

travail=$(mktemp -d)
export WINEPREFIX="$travail/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" HOME="$travail/maison"
export XDG_RUNTIME_DIR="$travail/execution"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
trap 'wineserver -k 2>/dev/null || true; rm -rf "$travail"' EXIT
wineboot --init >/dev/null 2>&1
wineserver -w

ms() { date +%s%3N; }
mediane() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# One run: prints "cold_ms activation_ms".
tour() {
  local -a commande=("$@")
  local donnees="$travail/donnees-$RANDOM$RANDOM" sortie entree debut adresse prete activee premier
  sortie="$travail/sortie"
  entree="$travail/entree"
  rm -f "$sortie" "$entree"
  mkfifo "$entree"
  debut=$(ms)
  XDG_DATA_HOME="$donnees" "${commande[@]}" --interface=aucune <"$entree" >"$sortie" 2>/dev/null &
  premier=$!
  exec {canal}>"$entree"
  until adresse=$(grep -m1 "^http://127.0.0.1:" "$sortie" 2>/dev/null); do sleep 0.01; done
  adresse=$(tr -d '\r' <<<"$adresse")
  curl -sf -o /dev/null -b /dev/null -L "$adresse"
  prete=$(ms)
  debut_second=$(ms)
  XDG_DATA_HOME="$donnees" "${commande[@]}" --interface=aucune </dev/null >/dev/null 2>&1 &
  until grep -q "activation demandée" "$sortie" 2>/dev/null; do sleep 0.01; done
  activee=$(ms)
  wait $! || true
  exec {canal}>&-
  wait "$premier" || true
  echo "$((prete - debut)) $((activee - debut_second))"
}

mesurer() {
  local nom="$1"
  shift
  local resultats
  resultats=$(for _ in $(seq 1 "$tours"); do tour "$@"; done)
  froid=$(cut -d' ' -f1 <<<"$resultats" | mediane)
  activation=$(cut -d' ' -f2 <<<"$resultats" | mediane)
  echo "$nom : démarrage à froid jusqu'à la première page servie $froid ms ; activation d'un second lancement $activation ms"
}

mesurer "Linux (référence)" build/zephal-trelmo-pro
linux_activation=$activation
mesurer "Windows sous Wine" wine build-windows/zephal-trelmo-pro.exe
echo "activation sous Wine : $activation ms (objectif ≤ $objectif_activation_ms ms ; Linux $linux_activation ms)"
