#!/usr/bin/env bash
# Throughput of the Windows build's LAN host under Wine against the Linux build,
# on the same loopback wrk run as bench/lan_wrk.sh (GET /api/wifi/info,
# Connection: close, 50 connections, 10 s). Prints both and the ratio Wine / Linux.
#
#   bench/lan_wrk_windows.sh [records]   (default 1000; needs scripts/build and scripts/build-windows)
set -euo pipefail
cd "$(dirname "$0")/.."

records="${1:-1000}"
duree=10s
connexions=50
aide=bench/lan_wrk_aide.py
[ -x build/host_stdio ] || { echo "build/host_stdio manque : lancer scripts/build" >&2; exit 1; }
[ -f build-windows/host_stdio.exe ] || { echo "build-windows/host_stdio.exe manque : lancer scripts/build-windows" >&2; exit 1; }
command -v wrk >/dev/null || apt-get install -y --no-install-recommends wrk >/dev/null

travail=$(mktemp -d)
hote_pid=""
# A temporary home too: Wine links the prefix's Documents to it.
export WINEPREFIX="$travail/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" HOME="$travail/maison"
mkdir -p "$HOME"
arreter_hote() {
  if [ -n "$hote_pid" ]; then
    { exec {entree}>&-; } 2>/dev/null || true
    kill "$hote_pid" 2>/dev/null || true
    wait "$hote_pid" 2>/dev/null || true
    hote_pid=""
  fi
}
nettoyer() {
  arreter_hote
  wineserver -k 2>/dev/null || true
  rm -rf "$travail"
}
trap nettoyer EXIT

# Starts a host (its command line in "$@") and sets `port`. Runs in this shell,
# not a subshell: the host lives as long as its standard input stays open.
lancer_hote() {
  rm -f "$travail/entree" "$travail/sortie"
  mkfifo "$travail/entree" "$travail/sortie"
  env XDG_DATA_HOME="$travail/maison/data" "$@" <"$travail/entree" >"$travail/sortie" \
    2>"$travail/hote.err" &
  hote_pid=$!
  exec {entree}>"$travail/entree"
  exec {sortie}<"$travail/sortie"
  python3 "$aide" demarrage "$records" >&"$entree"
  port=$(head -n1 <&"$sortie" | python3 "$aide" port)
}

# One wrk run; prints "requests/s p99 errors".
mesurer() {
  local sortie_wrk
  sortie_wrk=$(wrk -t2 -c"$connexions" -d"$duree" --latency -H "Connection: close" "$1")
  awk '
    /Requests\/sec:/ { rps = $2 }
    /^ +99%/ { p99 = $2 }
    /Socket errors:/ { gsub(",", ""); err += $4 + $6 + $8; to += $10 }
    /Non-2xx or 3xx responses:/ { n2xx += $5 }
    END { printf "%s %s %d/%d/%d\n", rps, p99, err, to, n2xx }' <<<"$sortie_wrk"
}

wineboot --init >/dev/null 2>&1
wineserver -w

lancer_hote build/host_stdio
linux=$(mesurer "http://127.0.0.1:$port/api/wifi/info")
latence_linux=$(python3 "$aide" latence "$port" /api/wifi/info 100)
arreter_hote

lancer_hote wine build-windows/host_stdio.exe
windows=$(mesurer "http://127.0.0.1:$port/api/wifi/info")
latence_windows=$(python3 "$aide" latence "$port" /api/wifi/info 100)
arreter_hote

read -r rps_l p99_l err_l <<<"$linux"
read -r rps_w p99_w err_w <<<"$windows"
echo "wrk -t2 -c$connexions -d$duree -H 'Connection: close' GET /api/wifi/info on 127.0.0.1 ($(nproc) cores, $records records)"
printf "%-28s %10s %9s %11s %22s\n" "" "req/s" "p99" "err/to/!2xx" "median unloaded (ms)"
printf "%-28s %10s %9s %11s %22s\n" "Linux host_stdio" "$rps_l" "$p99_l" "$err_l" "$latence_linux"
printf "%-28s %10s %9s %11s %22s\n" "host_stdio.exe under Wine" "$rps_w" "$p99_w" "$err_w" "$latence_windows"
echo "ratio Wine / Linux: $(awk -v a="$rps_w" -v b="$rps_l" 'BEGIN { printf "%.2f", a / b }') (goal: at least 0.5)"
