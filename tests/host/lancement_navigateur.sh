#!/usr/bin/env bash
# Browser mode with a stand-in browser on PATH: the launch secret is never on the
# browser's command line (every local account can read it there). The browser
# gets the path of a page only the user can read (0600 in a 0700 folder) whose
# form posts the secret to 127.0.0.1 once; the page is gone once it is used.
set -uo pipefail
application="$1"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/bin"
cat > "$home/bin/chromium" <<'PY'
#!/usr/bin/env python3
import http.client, os, re, stat, sys, urllib.parse

def echec(message):
    print(message)
    sys.exit(3)

arguments = sys.argv[1:]
app = [a for a in arguments if a.startswith("--app=")]
if len(app) != 1 or not app[0].startswith("--app=file:///"):
    echec("pas de page de lancement : %r" % arguments)
page = urllib.parse.unquote(app[0][len("--app=file://"):])
if stat.S_IMODE(os.stat(page).st_mode) != 0o600:
    echec("page lisible par d'autres : %o" % stat.S_IMODE(os.stat(page).st_mode))
if stat.S_IMODE(os.stat(os.path.dirname(page)).st_mode) != 0o700:
    echec("dossier lisible par d'autres")
contenu = open(page, encoding="utf-8").read()
action = re.search(r'action="http://127\.0\.0\.1:(\d+)(/[^"]*)"', contenu)
secret = re.search(r'name="secret" value="([0-9a-f]{64})"', contenu)
if not action or not secret:
    echec("formulaire absent : " + contenu)
port, chemin, secret = int(action.group(1)), action.group(2), secret.group(1)
if any(secret in a for a in arguments):
    echec("secret sur la ligne de commande")

def envoyer(methode, cible, corps=None, entetes=None):
    connexion = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    entetes = dict(entetes or {})
    entetes["Host"] = "127.0.0.1:%d" % port
    connexion.request(methode, cible, body=corps, headers=entetes)
    reponse = connexion.getresponse()
    reponse.read()
    return reponse

formulaire = {"Content-Type": "application/x-www-form-urlencoded", "Origin": "null"}
premiere = envoyer("POST", chemin, "secret=" + secret, formulaire)
cookie = premiere.getheader("Set-Cookie") or ""
if premiere.status != 200 or "HttpOnly" not in cookie or "SameSite=Strict" not in cookie:
    echec("échange refusé : %d %s" % (premiere.status, cookie))
if os.path.exists(page):
    echec("page de lancement restée sur le disque")
if envoyer("POST", chemin, "secret=" + secret, formulaire).status != 403:
    echec("secret accepté deux fois")
if envoyer("GET", "/", entetes={"Cookie": cookie.split(";")[0]}).status != 200:
    echec("application refusée avec le cookie")
print("ok")
PY
chmod +x "$home/bin/chromium"

sortie=$(env -i PATH="$home/bin:/usr/bin:/bin" HOME="$home" XDG_DATA_HOME="$home/donnees" \
  "$application" --interface=navigateur 2>&1)
code=$?
if [ "$code" -ne 0 ]; then
  echo "code $code : $sortie"
  exit 1
fi
echo "ok : $sortie"
