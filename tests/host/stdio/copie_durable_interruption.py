#!/usr/bin/env python3
"""The durable copy survives a host killed at any moment, on both targets.

  copie_durable_interruption.py linux   build/host_stdio
  copie_durable_interruption.py windows build-windows/host_stdio.exe   (under Wine, WINEPREFIX set)

Batches of writes are sent without waiting (as a busy window would) and the host
is killed (SIGKILL) at a random moment while it applies them, in 8 rounds of 200
batches (after a first round that ends normally and is timed). After
each kill the copy must open without being set aside as damaged, and hold every
write the host acknowledged; the next round sends again from the last
acknowledged write, so that writes applied but not acknowledged are met again.
"""
import json
import os
import pathlib
import random
import subprocess
import sys
import tempfile
import threading
import time
import uuid

CIBLE = sys.argv[1]
EXECUTABLE = sys.argv[2]
WINDOWS = CIBLE == "windows"
LOTS = 200
ECRITURES_PAR_LOT = 10
INTERRUPTIONS = 8


def demarrer(maison):
    env = dict(os.environ)
    if WINDOWS:
        commande = ["wine", EXECUTABLE]
        env["WINEDEBUG"] = "-all"
    else:
        commande = [EXECUTABLE]
        for variable in [v for v in env if v.startswith("XDG_")]:
            del env[variable]
        env.update(HOME=str(maison), XDG_DATA_HOME=str(maison / "data"))
    return subprocess.Popen(commande, stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env, text=True,
                            encoding="utf-8")


def appeler(processus, commande, arguments):
    processus.stdin.write(json.dumps({"id": 0, "commande": commande, "arguments": arguments}) + "\n")
    processus.stdin.flush()
    return json.loads(processus.stdout.readline())


def lot(origine, execution, premiere):
    ecritures = []
    for sequence in range(premiere, premiere + ECRITURES_PAR_LOT):
        cle = f"{execution}-{sequence}"
        ecritures.append({"sequence": sequence, "magasin": "journal", "cle": cle,
                          "valeur": {"id": cle, "texte": "é" * 200}})
    return {"lot": {"origine": origine, "ecritures": ecritures}}


def lire_journal(processus):
    cles, apres = set(), ""
    while True:
        page = appeler(processus, "lire_copie_durable", {"magasin": "journal", "apres": apres, "limite": 2000})["ok"]
        cles.update(v["id"] for v in page["valeurs"])
        if page["suite"] is None:
            return cles
        apres = page["suite"]


def main():
    echecs = []
    aleatoire = random.Random(int(os.environ.get("ZEPHAL_GRAINE", "0")) or None)
    execution = uuid.uuid4().hex[:8]
    origine = f"essai-{execution}"
    with tempfile.TemporaryDirectory(prefix="zephal-interruption-") as dossier:
        maison = pathlib.Path(dossier)
        processus = demarrer(maison)
        etat = appeler(processus, "etat_copie_durable", {})["ok"]
        base = etat["revision"]  # a Wine prefix may already hold a copy: this run follows it
        processus.stdin.close()
        processus.wait(timeout=120)

        accusee = base
        lots_envoyes = 0
        # The first round ends normally and is timed, so that the kills land inside a round.
        duree_manche = None
        for interruption in range(INTERRUPTIONS + 1):
            derniere = interruption == 0
            restants = LOTS
            processus = demarrer(maison)
            reponses = []

            instants = []

            def lire():
                for ligne in processus.stdout:
                    reponses.append(json.loads(ligne))
                    instants.append(time.monotonic() - debut)

            debut = time.monotonic()
            lecteur = threading.Thread(target=lire, daemon=True)
            lecteur.start()
            premiere = accusee + 1
            lignes = [json.dumps({"id": i, "commande": "consigner_ecritures",
                                  "arguments": lot(origine, execution, premiere + i * ECRITURES_PAR_LOT)}) + "\n"
                      for i in range(restants)]

            def ecrire():
                try:
                    for ligne in lignes:
                        processus.stdin.write(ligne)
                        processus.stdin.flush()
                except (BrokenPipeError, ValueError, OSError):
                    pass  # killed meanwhile

            ecrivain = threading.Thread(target=ecrire, daemon=True)
            ecrivain.start()
            if derniere:
                ecrivain.join()
                processus.stdin.close()
                processus.wait(timeout=600)
            else:
                time.sleep(aleatoire.uniform(*duree_manche))
                processus.kill()
                processus.wait(timeout=60)
            lecteur.join(timeout=60)
            ecrivain.join(timeout=60)
            if duree_manche is None:
                # From the first answer to the last: while batches are being applied.
                duree_manche = (instants[0], instants[-1]) if instants else (0, 1)
            erreurs = [r for r in reponses if "erreur" in r]
            if erreurs:
                echecs.append(f"interruption {interruption} : {erreurs[0]['erreur']}")
            revisions = [r["ok"]["revision"] for r in reponses if "ok" in r]
            if revisions:
                accusee = max(accusee, max(revisions))
            lots_envoyes += len(revisions)

            # The copy after the kill: sound, and holding every acknowledged write.
            controle = demarrer(maison)
            etat = appeler(controle, "etat_copie_durable", {})["ok"]
            if not etat.get("disponible") or "fichierEndommage" in etat:
                echecs.append(f"interruption {interruption} : copie illisible ou mise de côté : {etat}")
            elif etat["revision"] < accusee:
                echecs.append(f"interruption {interruption} : révision {etat['revision']} < accusée {accusee}")
            else:
                cles = lire_journal(controle)
                manquantes = [s for s in range(base + 1, accusee + 1) if f"{execution}-{s}" not in cles]
                if manquantes:
                    echecs.append(f"interruption {interruption} : {len(manquantes)} écritures accusées absentes")
                # Applied but not acknowledged: the next round sends them again from the
                # last acknowledged write, and they must be skipped, not doubled.
            controle.stdin.close()
            controle.wait(timeout=120)
            print(f"interruption {interruption} : {len(revisions)} lots accusés, révision {accusee - base}")

    for echec in echecs:
        print("ÉCHEC", echec, file=sys.stderr)
    print(f"copie durable interrompue : {len(echecs)} échec(s)")
    return 1 if echecs else 0


if __name__ == "__main__":
    sys.exit(main())
