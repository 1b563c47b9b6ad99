#!/usr/bin/env python3
"""Acceptance cases of the headless command bridge, shared by both targets.

  acceptation_host_stdio.py linux   build/host_stdio
  acceptation_host_stdio.py windows build-windows/host_stdio.exe   (under Wine, WINEPREFIX set)

Each case sends one request line and checks the answer; files saved land in a
temporary HOME on Linux and in the Wine prefix's Documents on Windows. The LAN
cases start sharing, log a collaborator in over loopback and stop it. Prints
"N passed, N failed" and exits non-zero on a failure.
"""
import base64
import http.client
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

CIBLE = sys.argv[1]
EXECUTABLE = sys.argv[2]
WINDOWS = CIBLE == "windows"

# What differs between the targets, and why: Windows gives device names a "_"
# (it would open the console instead of a file).
NOM_RESERVE_ATTENDU = "_CON.pdf" if WINDOWS else "CON.pdf"

reussis = 0
echecs = []


def verifier(nom, condition, detail=""):
    global reussis
    if condition:
        reussis += 1
    else:
        echecs.append(f"{nom} : {detail}")
        print(f"ÉCHEC {nom} : {detail}", file=sys.stderr)


class Pont:
    def __init__(self, travail):
        self.travail = travail
        self.journal = travail / "ouvertures.txt"
        env = dict(os.environ)
        if WINDOWS:
            commande = ["wine", EXECUTABLE]
            # Wine maps the Unix root to Z:.
            env["ZEPHAL_OUVREUR_JOURNAL"] = "Z:" + str(self.journal).replace("/", "\\")
            env["WINEDEBUG"] = "-all"
        else:
            commande = [EXECUTABLE]
            maison = travail / "maison"
            maison.mkdir()
            for variable in [v for v in env if v.startswith("XDG_")]:
                del env[variable]
            env.update(HOME=str(maison), XDG_DATA_HOME=str(maison / "data"), ZEPHAL_OUVREUR_JOURNAL=str(self.journal))
        self.processus = subprocess.Popen(commande, stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env,
                                          text=True, encoding="utf-8")
        self.numero = 0

    def appeler(self, commande, arguments):
        self.numero += 1
        ligne = json.dumps({"id": self.numero, "commande": commande, "arguments": arguments}, ensure_ascii=False)
        self.processus.stdin.write(ligne + "\n")
        self.processus.stdin.flush()
        reponse = json.loads(self.processus.stdout.readline())
        assert reponse["id"] == self.numero, reponse
        return reponse

    def fermer(self):
        self.processus.stdin.close()
        self.processus.wait(timeout=30)

    def documents(self):
        if WINDOWS:
            return pathlib.Path(os.environ["WINEPREFIX"]) / "drive_c" / "users" / os.environ.get("USER", "root") / "Documents"
        return self.travail / "maison" / "Documents"

    def fichier_local(self, chemin):
        """The Unix path of a path the host answered."""
        if WINDOWS:
            lecteur, reste = chemin[0].lower(), chemin[3:].replace("\\", "/")
            assert chemin[1:3] == ":\\", chemin
            return pathlib.Path(os.environ["WINEPREFIX"]) / "dosdevices" / f"{lecteur}:" / reste
        return pathlib.Path(chemin)

    def ouvertures(self):
        return self.journal.read_text(encoding="utf-8").splitlines() if self.journal.exists() else []


def b64(octets):
    return base64.b64encode(octets).decode()


def cas_fichiers(pont):
    sep = "\\" if WINDOWS else "/"
    r = pont.appeler("enregistrer_fichier_local", {"dossierApp": "ZEPHAL Trelmo Pro", "nomFichier": "Fiche été.pdf",
                                                   "contenuBase64": b64(b"%PDF-1.4 ABC"), "ouvrirApres": True})
    chemin = r.get("ok", "")
    verifier("enregistrement sous Documents", chemin.endswith(f"ZEPHAL Trelmo Pro{sep}Fiche _t_.pdf"), r)
    if chemin:
        local = pont.fichier_local(chemin)
        verifier("octets écrits", local.read_bytes() == b"%PDF-1.4 ABC", local)
        verifier("dans le dossier Documents", local.parent.parent.resolve() == pont.documents().resolve(),
                 f"{local} hors de {pont.documents()}")
        verifier("ouvert après", pont.ouvertures() == [chemin], pont.ouvertures())

    r = pont.appeler("enregistrer_fichier_local", {"dossierApp": "../..", "nomFichier": "/../x.pdf",
                                                   "contenuBase64": "QUI=", "ouvrirApres": False})
    verifier("nom nettoyé reste dans Documents", r.get("ok", "").endswith(f"{sep}_{sep}_.._x.pdf"), r)

    r = pont.appeler("enregistrer_fichier_local", {"dossierApp": "Z", "nomFichier": "CON.pdf",
                                                   "contenuBase64": "QUJD", "ouvrirApres": False})
    verifier("nom réservé utilisable", r.get("ok", "").endswith(f"Z{sep}{NOM_RESERVE_ATTENDU}"), r)
    if "ok" in r:
        verifier("nom réservé écrit", pont.fichier_local(r["ok"]).read_bytes() == b"ABC", r)

    # Base64: padding, whitespace-free text, an invalid character writes nothing.
    for contenu, attendu in [("QUJD", b"ABC"), ("QUI=", b"AB"), ("QQ==", b"A"), ("", b"")]:
        r = pont.appeler("enregistrer_fichier_local", {"dossierApp": "B", "nomFichier": "b.bin",
                                                       "contenuBase64": contenu, "ouvrirApres": False})
        verifier(f"base64 {contenu!r}", "ok" in r and pont.fichier_local(r["ok"]).read_bytes() == attendu, r)
    r = pont.appeler("enregistrer_fichier_local", {"dossierApp": "Invalide", "nomFichier": "a.pdf",
                                                   "contenuBase64": "QUJD*", "ouvrirApres": True})
    verifier("base64 invalide", r.get("erreur") == "Caractère base64 invalide", r)
    verifier("base64 invalide n'écrit rien", not (pont.documents() / "Invalide").exists())

    # A folder that cannot be created: its name is taken by a file.
    (pont.documents() / "Occupe").write_text("x")
    r = pont.appeler("enregistrer_fichier_local", {"dossierApp": "Occupe", "nomFichier": "a.pdf",
                                                   "contenuBase64": "QUJD", "ouvrirApres": False})
    verifier("dossier impossible", r.get("erreur", "").startswith("Création dossier impossible : "), r)

    r = pont.appeler("enregistrer_fichier_local", {"dossierApp": "Z", "nomFichier": "a.pdf", "ouvrirApres": False})
    verifier("argument manquant", r.get("erreur") == "Argument manquant ou invalide : contenuBase64", r)


def cas_liens(pont):
    avant = len(pont.ouvertures())
    lien = "https://wa.me/22890000000?text=Bonjour%20%26%20merci&x=1"
    r = pont.appeler("ouvrir_url_externe", {"url": lien})
    verifier("lien wa.me ouvert", r == {"id": pont.numero, "ok": None}, r)
    verifier("lien transmis tel quel", pont.ouvertures()[avant:] == [lien], pont.ouvertures())
    for refuse in ["http://wa.me/22890000000", "HTTPS://wa.me/1", "https://wa.me.evil.test/", "file:///etc/passwd",
                   "https://example.test/"]:
        r = pont.appeler("ouvrir_url_externe", {"url": refuse})
        verifier(f"lien refusé {refuse}", r.get("erreur") == "Seule l'ouverture volontaire de WhatsApp est autorisée.", r)
    verifier("rien d'autre ouvert", len(pont.ouvertures()) == avant + 1, pont.ouvertures())


def snapshot():
    compte = {"id": "c1", "identifiant": "Agent.Terrain", "nom_complet": "Agent de terrain", "role": "operateur",
              "actif": True, "premier_acces": False, "sel_hex": "5e15", "pin_hash_hex": "aaaac1",
              "mot_de_passe_hash_hex": ""}
    return {"app_nom": "ZEPHAL Trelmo Pro", "app_version": "1.0.1", "identifiant_paquet": "com.zephal.trelmo",
            "structure": {"nomOrganisme": "Voyages Kivu"}, "comptes": [compte], "invitations": [],
            "tables": {"voyages_projets": [{"id": "v1", "version_enregistrement": 1}]}, "tombstones": []}


def http_json(port, methode, chemin, corps=None, jeton=None):
    connexion = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    entetes = {"Content-Type": "application/json"} if corps is not None else {}
    if jeton:
        entetes["Authorization"] = f"Bearer {jeton}"
    connexion.request(methode, chemin, json.dumps(corps) if corps is not None else None, entetes)
    reponse = connexion.getresponse()
    return reponse.status, json.loads(reponse.read() or b"null")


def cas_partage(pont):
    r = pont.appeler("demarrer_serveur_wifi", {"port": 0, "snapshotJson": json.dumps(snapshot())})
    verifier("démarrage du partage", "ok" in r, r)
    if "ok" not in r:
        return
    statut = json.loads(r["ok"])
    port = statut["port"]
    verifier("statut actif", statut["actif"] is True and port > 0, statut)

    statut = json.loads(pont.appeler("etat_serveur_wifi", {})["ok"])
    verifier("état actif", statut["actif"] is True and statut["port"] == port, statut)

    code, info = http_json(port, "GET", "/api/wifi/info")
    verifier("info sur la boucle locale", code == 200, (code, info))
    code, refus = http_json(port, "POST", "/api/wifi/login",
                            {"identifiant": "agent.terrain", "pin_hash_hex": "ffff", "mot_de_passe_hash_hex": ""})
    verifier("mauvais PIN refusé", code == 401, (code, refus))
    code, login = http_json(port, "POST", "/api/wifi/login",
                            {"identifiant": " AGENT.terrain ", "pin_hash_hex": "aaaac1", "mot_de_passe_hash_hex": ""})
    jeton = login.get("token", "") if isinstance(login, dict) else ""
    verifier("connexion d'un collaborateur", code == 200 and len(jeton) == 64, (code, login))
    code, lecture = http_json(port, "GET", "/api/wifi/snapshot", jeton=jeton)
    verifier("lecture avec la session", code == 200, (code, lecture))

    r = pont.appeler("arreter_serveur_wifi", {})
    verifier("arrêt du partage", r.get("ok", "x") is None, r)
    statut = json.loads(pont.appeler("etat_serveur_wifi", {})["ok"])
    verifier("état arrêté", statut["actif"] is False, statut)
    time.sleep(0.2)
    try:
        http_json(port, "GET", "/api/wifi/info")
        verifier("port fermé après l'arrêt", False, port)
    except OSError:
        verifier("port fermé après l'arrêt", True)


def main():
    travail = pathlib.Path(tempfile.mkdtemp(prefix="zephal-stdio-"))
    try:
        pont = Pont(travail)
        try:
            for groupe in (cas_fichiers, cas_liens, cas_partage):
                try:
                    groupe(pont)
                except Exception as e:  # a case that crashes fails, the others still run
                    verifier(groupe.__name__, False, repr(e))
        finally:
            pont.fermer()
            if WINDOWS:
                shutil.rmtree(pont.documents(), ignore_errors=True)
    finally:
        shutil.rmtree(travail, ignore_errors=True)
    print(f"host_stdio_{CIBLE}: {reussis} passed, {len(echecs)} failed")
    sys.exit(1 if echecs else 0)


if __name__ == "__main__":
    main()
