#!/usr/bin/env bash
# Start-up time and memory of the desktop application against the same shell
# opening a bare one-line page, and of the application in the browser shell
# (Chromium in app mode), measured in the same run under Xvfb.
#
#   bench/demarrage_memoire.sh [runs]      (default 5; needs scripts/build first)
#
# Each run starts the shell with a fresh temporary HOME, records the time from
# exec to the first script of the page (and to the end of the page's scripts),
# then the PSS of the shell and its web-view (or browser) processes 2 s later.
# Prints the medians and the ratios application / bare page and browser shell /
# native application. A second series runs the native shell without accelerated
# compositing (WEBKIT_DISABLE_COMPOSITING_MODE=1): under Xvfb WebKit paints and
# composites through Mesa's software renderer, whose GL contexts and caches count
# in the web process; the second series shows how much of each figure is that.
set -euo pipefail
cd "$(dirname "$0")/.."

runs="${1:-5}"
cmake --build build --target banc_demarrage -j2 >/dev/null
banc=build/bench/banc_demarrage

travail=$(mktemp -d)
xvfb_pid=""
nettoyer() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$travail"
}
trap nettoyer EXIT

# Xvfb picks a free display and writes its number on fd 3.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 3>"$travail/display" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$travail/display" ] && break; sleep 0.05; done
display=":$(tr -d '\n' < "$travail/display")"

mesurer() {  # mode [VARIABLE=valeur ...]
  local mode="$1" maison
  shift
  maison=$(mktemp -d "$travail/maison-XXXX")
  mkdir -p "$maison/tmp"
  # The clock starts in the shell that then becomes the benchmark by exec.
  timeout 60 env -i PATH="$PATH" DISPLAY="$display" HOME="$maison" TMPDIR="$maison/tmp" \
    XDG_DATA_HOME="$maison/.local/share" XDG_CACHE_HOME="$maison/.cache" XDG_CONFIG_HOME="$maison/.config" "$@" \
    bash -c 'ZEPHAL_BANC_T0=$(date +%s%N) exec "$0" "$1"' "$banc" "$mode" 2>/dev/null
}

for i in $(seq "$runs"); do
  for mode in nu application navigateur; do
    ligne=$(mesurer "$mode")
    echo "  $i $ligne"
    echo "$ligne" >> "$travail/mesures"
  done
  for mode in nu application; do
    ligne=$(mesurer "$mode" WEBKIT_DISABLE_COMPOSITING_MODE=1)
    echo "  $i sans composition $ligne"
    echo "$ligne" >> "$travail/mesures-sans-composition"
  done
done

mediane() {  # mode, field[, file]
  grep "\"mode\":\"$1\"" "${3:-$travail/mesures}" | sed -E "s/.*\"$2\":([0-9.]+).*/\1/" | sort -n |
    awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

ratio() { awk -v a="$1" -v n="$2" 'BEGIN { printf "%.2f", a / n }'; }
printf '\n%-24s %10s %12s %8s %12s %18s\n' "médiane de $runs lancements" "page nue" "application" "ratio" \
  "navigateur" "navigateur/native"
for champ in premier_script_ms scripts_executes_ms pss_mib; do
  nu=$(mediane nu "$champ")
  app=$(mediane application "$champ")
  nav=$(mediane navigateur "$champ")
  printf '%-24s %10s %12s %8s %12s %18s\n' "$champ" "$nu" "$app" "$(ratio "$app" "$nu")" "$nav" "$(ratio "$nav" "$app")"
done
web=WebKitWebProces
printf '%-24s %10s %12s %8s\n' "pss_mib processus web" "$(mediane nu "$web")" "$(mediane application "$web")" \
  "+$(awk -v a="$(mediane application "$web")" -v n="$(mediane nu "$web")" 'BEGIN { print a - n }') MiB"
printf '\nsans composition accélérée (WEBKIT_DISABLE_COMPOSITING_MODE=1), fenêtre native :\n'
for champ in scripts_executes_ms pss_mib "$web"; do
  nu=$(mediane nu "$champ" "$travail/mesures-sans-composition")
  app=$(mediane application "$champ" "$travail/mesures-sans-composition")
  libelle=$champ
  [ "$champ" = "$web" ] && libelle="pss_mib processus web"
  printf '%-24s %10s %12s %8s\n' "$libelle" "$nu" "$app" "$(ratio "$app" "$nu")"
done
echo
echo "Objectifs : premier script < 1000 ms et ≤ 1,15 × la page nue ; scripts exécutés ≤ 1,10 × ; mémoire (PSS) ≤ 1,15 × la page nue."
echo "Coquille navigateur : mesurée à côté de la fenêtre native, sans objectif (la fenêtre native reste le défaut)."
