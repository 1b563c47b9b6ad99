#!/usr/bin/env bash
# Throughput of the LAN sharing host against nginx serving files of the same
# sizes, both on loopback with wrk (Connection: close, 50 connections, 10 s).
#
#   bench/lan_wrk.sh [records]     (default 1000; needs scripts/build first)
#   TENUES=20 bench/lan_wrk.sh     the same while 20 phones hold /api/wifi/attente
#                                  (each from its own loopback address)
#
# Installs wrk and nginx from Debian if they are missing (only this benchmark
# uses them). The host runs through build/host_stdio with a temporary HOME; the
# snapshot holds [records] rows of voyages_projets and one account, whose
# session token authorises the /api/wifi/snapshot run. Prints requests/s, p99
# latency, socket errors and time-outs, the ratios host / nginx, and the median
# of 100 sequential unloaded requests to /api/wifi/info.
set -euo pipefail
cd "$(dirname "$0")/.."

records="${1:-1000}"
tenues="${TENUES:-0}"
duree=10s
connexions=50
aide=bench/lan_wrk_aide.py
hote=build/host_stdio
[ -x "$hote" ] || { echo "build/host_stdio manque : lancer scripts/build" >&2; exit 1; }

manquants=()
command -v wrk >/dev/null || manquants+=(wrk)
[ -x /usr/sbin/nginx ] || manquants+=(nginx)
if [ ${#manquants[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get install -y --no-install-recommends "${manquants[@]}" >/dev/null
fi

travail=$(mktemp -d)
chmod 755 "$travail"
hote_pid=""
nginx_pid=""
tenues_pid=""
nettoyer() {
  [ -n "$tenues_pid" ] && kill "$tenues_pid" 2>/dev/null || true
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null || true
  if [ -n "$hote_pid" ]; then
    exec {entree}>&- 2>/dev/null || true
    kill "$hote_pid" 2>/dev/null || true
    wait "$hote_pid" 2>/dev/null || true
  fi
  rm -rf "$travail"
}
trap nettoyer EXIT

# --- the host, driven through its command line protocol -----------------------
mkfifo "$travail/entree" "$travail/sortie"
env HOME="$travail/maison" XDG_DATA_HOME="$travail/maison/data" XDG_CONFIG_HOME="$travail/maison/config" \
  XDG_CACHE_HOME="$travail/maison/cache" "$hote" <"$travail/entree" >"$travail/sortie" 2>"$travail/hote.err" &
hote_pid=$!
exec {entree}>"$travail/entree"
exec {sortie}<"$travail/sortie"
python3 "$aide" demarrage "$records" >&"$entree"
port=$(head -n1 <&"$sortie" | python3 "$aide" port)
base="http://127.0.0.1:$port"
jeton=$(python3 "$aide" jeton "$port")
if [ "$tenues" -gt 0 ]; then
  python3 "$aide" tenir "$port" "$tenues" >"$travail/tenues.out" 2>&1 &
  tenues_pid=$!
  for _ in $(seq 200); do grep -q pret "$travail/tenues.out" && break; sleep 0.05; done
  grep -q pret "$travail/tenues.out" || { cat "$travail/tenues.out" >&2; exit 1; }
fi

# The bundle the entry page loads, and the answers nginx will stand in for.
bundle=$(curl -sf "$base/" | grep -o '/assets/index-[^"]*\.js' | head -n1)
[ -n "$bundle" ] || { echo "aucun bundle /assets/index-*.js dans la page d'entrée" >&2; exit 1; }
mkdir -p "$travail/www/assets"
curl -sf "$base/api/wifi/info" -o "$travail/www/info.json"
curl -sf "$base$bundle" -o "$travail/www$bundle"
curl -sf -H "Authorization: Bearer $jeton" "$base/api/wifi/snapshot" -o "$travail/www/snapshot.json"
chmod -R a+rX "$travail/www"

# --- nginx on a free loopback port ---------------------------------------------
port_nginx=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
mkdir -p "$travail/nginx"
cat >"$travail/nginx/nginx.conf" <<CONF
worker_processes auto;
daemon off;
pid $travail/nginx/nginx.pid;
error_log $travail/nginx/error.log;
events { worker_connections 1024; }
http {
  access_log off;
  client_body_temp_path $travail/nginx/body;
  proxy_temp_path $travail/nginx/proxy;
  fastcgi_temp_path $travail/nginx/fastcgi;
  uwsgi_temp_path $travail/nginx/uwsgi;
  scgi_temp_path $travail/nginx/scgi;
  types { application/json json; text/javascript js; }
  server {
    listen 127.0.0.1:$port_nginx;
    root $travail/www;
  }
}
CONF
/usr/sbin/nginx -c "$travail/nginx/nginx.conf" -p "$travail/nginx" 2>>"$travail/nginx/error.log" &
nginx_pid=$!
for _ in $(seq 100); do curl -sf -o /dev/null "http://127.0.0.1:$port_nginx/info.json" && break; sleep 0.05; done

# --- measures ------------------------------------------------------------------
# One wrk run; prints "requests/s p99 errors" where errors sums socket errors,
# time-outs and non-2xx answers.
mesurer() {
  local sortie_wrk
  sortie_wrk=$(wrk -t2 -c"$connexions" -d"$duree" --latency -H "Connection: close" "$@")
  awk '
    /Requests\/sec:/ { rps = $2 }
    /^ +99%/ { p99 = $2 }
    /Socket errors:/ { gsub(",", ""); err += $4 + $6 + $8; to += $10 }
    /Non-2xx or 3xx responses:/ { n2xx += $5 }
    END { printf "%s %s %d/%d/%d\n", rps, p99, err, to, n2xx }' <<<"$sortie_wrk"
}

ligne() {
  local nom="$1" taille="$2" notre="$3" ref="$4" objectif="$5"
  read -r rps1 p1 e1 <<<"$notre"
  read -r rps2 p2 e2 <<<"$ref"
  printf "%-32s %9s | %10s %9s %11s | %10s %9s %11s | %6s | %s\n" "$nom" "$taille" "$rps1" "$p1" "$e1" "$rps2" "$p2" "$e2" \
    "$(awk -v a="$rps1" -v b="$rps2" 'BEGIN { printf "%.2f", a / b }')" "$objectif"
}

taille() { stat -c %s "$1"; }

echo "wrk -t2 -c$connexions -d$duree -H 'Connection: close' on 127.0.0.1 ($(nproc) cores, $records records)"
echo "held requests (phones waiting on /api/wifi/attente) during the runs: $tenues"
echo "load (uptime) at start: $(cut -d' ' -f1-3 /proc/loadavg)"
printf "%-32s %9s | %10s %9s %11s | %10s %9s %11s | %6s | %s\n" "" "bytes" "host req/s" "host p99" "err/to/!2xx" \
  "nginx req/s" "nginx p99" "err/to/!2xx" "ratio" "goal"
ligne "GET /api/wifi/info" "$(taille "$travail/www/info.json")" \
  "$(mesurer "$base/api/wifi/info")" "$(mesurer "http://127.0.0.1:$port_nginx/info.json")" \
  "$([ "$tenues" -gt 0 ] && echo ">= 0.50 with $tenues held" || echo ">= 0.60, p99 < 20 ms")"
ligne "GET /api/wifi/snapshot" "$(taille "$travail/www/snapshot.json")" \
  "$(mesurer -H "Authorization: Bearer $jeton" "$base/api/wifi/snapshot")" \
  "$(mesurer "http://127.0.0.1:$port_nginx/snapshot.json")" ">= 0.50, p99 < 50 ms"
ligne "GET $bundle" "$(taille "$travail/www$bundle")" \
  "$(mesurer "$base$bundle")" "$(mesurer "http://127.0.0.1:$port_nginx$bundle")" ">= 0.60"

echo "unloaded GET /api/wifi/info, median of 100 sequential requests (ms): host $(python3 "$aide" latence "$port" /api/wifi/info 100), nginx $(python3 "$aide" latence "$port_nginx" /info.json 100)"
echo "load (uptime) at end: $(cut -d' ' -f1-3 /proc/loadavg)"
