#!/usr/bin/env bash
# Browser mode, a second launch: the first instance opens its page again in the
# running browser (same profile, where the session cookie of the launch page
# already is), with the plain loopback address and no secret, and the second
# launch ends with 0. A stand-in browser on PATH plays both browser processes.
set -uo pipefail
application="$1"
racine=$(mktemp -d)
premier=""
trap '[ -n "$premier" ] && kill "$premier" 2>/dev/null; rm -rf "$racine"' EXIT
mkdir -p "$racine/bin" "$racine/execution"
chmod 700 "$racine/execution"
cat > "$racine/bin/chromium" <<'PY'
#!/usr/bin/env python3
import http.client, os, re, sys, time, urllib.parse

racine = os.environ["ZEPHAL_TEST_RACINE"]
arguments = sys.argv[1:]
app = [a[len("--app="):] for a in arguments if a.startswith("--app=")]
profil = [a[len("--user-data-dir="):] for a in arguments if a.startswith("--user-data-dir=")]

def noter(nom, texte):
    with open(os.path.join(racine, nom), "w", encoding="utf-8") as f:
        f.write(texte)

def echec(message):
    noter("echec", message)
    sys.exit(3)

def envoyer(port, methode, cible, corps=None, entetes=None):
    connexion = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    entetes = dict(entetes or {})
    entetes["Host"] = "127.0.0.1:%d" % port
    connexion.request(methode, cible, body=corps, headers=entetes)
    reponse = connexion.getresponse()
    reponse.read()
    return reponse

if len(app) != 1 or len(profil) != 1:
    echec("arguments : %r" % arguments)

if app[0].startswith("file://"):
    # The first browser: the launch page's exchange, then the session stays open
    # (its cookie kept in the profile) until the page was opened again.
    page = urllib.parse.unquote(app[0][len("file://"):])
    contenu = open(page, encoding="utf-8").read()
    action = re.search(r'action="http://127\.0\.0\.1:(\d+)(/[^"]*)"', contenu)
    secret = re.search(r'name="secret" value="([0-9a-f]{64})"', contenu)
    if not action or not secret:
        echec("formulaire absent")
    port = int(action.group(1))
    formulaire = {"Content-Type": "application/x-www-form-urlencoded", "Origin": "null"}
    reponse = envoyer(port, "POST", action.group(2), "secret=" + secret.group(1), formulaire)
    if reponse.status != 200:
        echec("échange refusé : %d" % reponse.status)
    os.makedirs(profil[0], exist_ok=True)
    noter(os.path.join(profil[0], "cookie"), (reponse.getheader("Set-Cookie") or "").split(";")[0])
    noter("premier-pret", str(port))
    for _ in range(300):
        if os.path.exists(os.path.join(racine, "rouverte")) or os.path.exists(os.path.join(racine, "echec")):
            sys.exit(0)
        time.sleep(0.1)
    echec("page jamais rouverte")

# A later launch: the plain address of the running instance, the same profile.
adresse = re.fullmatch(r"http://127\.0\.0\.1:(\d+)/", app[0])
if not adresse:
    echec("adresse de réouverture : " + app[0])
if any(re.search(r"[0-9a-f]{64}", a) for a in arguments):
    echec("secret sur la ligne de commande")
cookie = open(os.path.join(profil[0], "cookie"), encoding="utf-8").read()
if envoyer(int(adresse.group(1)), "GET", "/", entetes={"Cookie": cookie}).status != 200:
    echec("page refusée avec le cookie du profil")
noter("rouverte", app[0])
PY
chmod +x "$racine/bin/chromium"

lancer() {
  env -i PATH="$racine/bin:/usr/bin:/bin" HOME="$racine" XDG_DATA_HOME="$racine/donnees" \
    XDG_RUNTIME_DIR="$racine/execution" ZEPHAL_TEST_RACINE="$racine" "$application" --interface=navigateur
}

lancer >"$racine/premier.log" 2>&1 &
premier=$!
for _ in $(seq 1 100); do [ -f "$racine/premier-pret" ] && break; sleep 0.1; done
[ -f "$racine/premier-pret" ] || { cat "$racine/premier.log" "$racine/echec" 2>/dev/null; echo "premier navigateur absent"; exit 1; }

lancer >"$racine/second.log" 2>&1
code=$?
[ "$code" -eq 0 ] || { cat "$racine/second.log"; echo "second lancement : code $code"; exit 1; }
wait "$premier"
code_premier=$?
premier=""
if [ -f "$racine/echec" ] || [ ! -f "$racine/rouverte" ] || [ "$code_premier" -ne 0 ]; then
  cat "$racine/premier.log" "$racine/echec" 2>/dev/null
  echo "page non rouverte (première instance : code $code_premier)"
  exit 1
fi
echo "ok : page rouverte sur $(cat "$racine/rouverte") dans le profil de la session, second lancement code 0"
