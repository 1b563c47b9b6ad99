#!/usr/bin/env python3
"""Helper of bench/lan_wrk.sh: builds the start request for host_stdio, reads the
status it answers, logs a collaborator in and times unloaded requests.

  lan_wrk_aide.py demarrage RECORDS   request line of demarrer_serveur_wifi (stdout)
  lan_wrk_aide.py port                port of the status line read on stdin
  lan_wrk_aide.py jeton PORT          session token of the benchmark account
  lan_wrk_aide.py latence PORT PATH N median of N sequential requests, in ms
  lan_wrk_aide.py tenir PORT N        N phones holding /api/wifi/attente, each from
                                      its own loopback address, until killed
"""
import http.client
import json
import os
import statistics
import sys
import threading
import time

IDENTIFIANT = "banc"
PIN_HASH = "aaaabanc"


# Accounts of the held requests (10 live sessions at most each).
COMPTES_TENUES = 3


def compte(identifiant):
    return {
        "id": f"c-{identifiant}", "identifiant": identifiant, "nom_complet": "Compte du banc", "role": "operateur",
        "actif": True, "premier_acces": False, "sel_hex": "5e15", "pin_hash_hex": PIN_HASH,
        "mot_de_passe_hash_hex": "",
    }


def snapshot(records):
    comptes = [compte(IDENTIFIANT)] + [compte(f"{IDENTIFIANT}{i}") for i in range(1, COMPTES_TENUES + 1)]
    voyages = [{
        "id": f"v{i}", "version_enregistrement": 1, "cree_le": "2023-01-01T00:00:00.000Z",
        "destination": f"Destination {i}", "description": "Mission de terrain, hébergement et transport compris.",
        "montant": 1000 + i,
    } for i in range(records)]
    return {
        "app_nom": "ZEPHAL Trelmo Pro", "app_version": "1.0.1", "identifiant_paquet": "com.zephal.trelmo",
        "structure": {"nomOrganisme": "Voyages Kivu"}, "comptes": comptes, "invitations": [],
        "tables": {"voyages_projets": voyages}, "tombstones": [],
    }


def demarrage(records):
    arguments = {"port": 0, "snapshotJson": json.dumps(snapshot(records), ensure_ascii=False)}
    print(json.dumps({"id": 1, "commande": "demarrer_serveur_wifi", "arguments": arguments}, ensure_ascii=False))


def port():
    reponse = json.loads(sys.stdin.readline())
    if "ok" not in reponse:
        sys.exit(f"démarrage refusé : {reponse}")
    print(json.loads(reponse["ok"])["port"])


def connexion_jeton(port_, identifiant):
    connexion = http.client.HTTPConnection("127.0.0.1", port_, timeout=5)
    corps = json.dumps({"identifiant": identifiant, "pin_hash_hex": PIN_HASH, "mot_de_passe_hash_hex": ""})
    connexion.request("POST", "/api/wifi/login", corps, {"Content-Type": "application/json"})
    reponse = json.loads(connexion.getresponse().read())
    if "token" not in reponse:
        sys.exit(f"connexion refusée : {reponse}")
    return reponse["token"]


def jeton(port_):
    print(connexion_jeton(port_, IDENTIFIANT))


def tenir(port_, n):
    """Each phone asks again as soon as it is answered; prints "pret" once all hold."""
    if n > 10 * COMPTES_TENUES:
        sys.exit(f"au plus {10 * COMPTES_TENUES} téléphones")
    jetons = [connexion_jeton(port_, f"{IDENTIFIANT}{1 + i // 10}") for i in range(n)]
    premieres = threading.Barrier(n + 1)

    def telephone(i, jeton_):
        revision = None
        premiere = True
        while True:
            connexion = http.client.HTTPConnection("127.0.0.1", port_, timeout=60,
                                                   source_address=(f"127.0.0.{2 + i}", 0))
            requete = "/api/wifi/attente" + ("" if revision is None else f"?revision={revision}")
            connexion.request("GET", requete, headers={"Authorization": f"Bearer {jeton_}"})
            reponse = connexion.getresponse()
            corps = json.loads(reponse.read())
            connexion.close()
            if reponse.status != 200:
                print(f"attente : statut {reponse.status} {corps}", file=sys.stderr, flush=True)
                os._exit(1)
            revision = corps["revision"]
            if premiere:
                premiere = False
                premieres.wait()

    for i, jeton_ in enumerate(jetons):
        threading.Thread(target=telephone, args=(i, jeton_), daemon=True).start()
    premieres.wait()
    print("pret", flush=True)
    while True:
        time.sleep(3600)


def latence(port_, chemin, n):
    durees = []
    for _ in range(n):
        debut = time.perf_counter()
        connexion = http.client.HTTPConnection("127.0.0.1", port_, timeout=5)
        connexion.request("GET", chemin, headers={"Connection": "close"})
        reponse = connexion.getresponse()
        reponse.read()
        connexion.close()
        durees.append((time.perf_counter() - debut) * 1000)
        if reponse.status != 200:
            sys.exit(f"{chemin} : statut {reponse.status}")
    print(f"{statistics.median(durees):.2f} (max {max(durees):.2f})")


if __name__ == "__main__":
    commande = sys.argv[1]
    if commande == "demarrage":
        demarrage(int(sys.argv[2]))
    elif commande == "port":
        port()
    elif commande == "jeton":
        jeton(int(sys.argv[2]))
    elif commande == "tenir":
        tenir(int(sys.argv[2]), int(sys.argv[3]))
    elif commande == "latence":
        latence(int(sys.argv[2]), sys.argv[3], int(sys.argv[4]))
    else:
        sys.exit(__doc__)
