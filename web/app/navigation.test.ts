import { describe, expect, it } from 'vitest';
import { droitsRole } from '../core/roles';
import { depilerHistorique, empilerHistorique } from './historique';
import {
  continuerSaisie,
  demanderNavigation,
  etapeRetour,
  etatInitial,
  quitterSansEnregistrer,
  retourHistorique,
  type ActionNavigation,
  type EtatNavigation,
} from './navigation';

const proprio = droitsRole('proprietaire');
const ecran = (e: Exclude<EtatNavigation['ecran'], 'module'>, viderHistorique = false): ActionNavigation => ({
  type: 'ecran',
  ecran: e,
  viderHistorique,
});
const module = (moduleId: string): ActionNavigation => ({ type: 'module', moduleId });
const naviguer = (etat: EtatNavigation, ...actions: ActionNavigation[]) =>
  actions.reduce((e, a) => demanderNavigation(e, a, proprio, false), etat);

describe('history stack', () => {
  it('pushes the current position once, whatever the repeats', () => {
    expect(empilerHistorique([], { ecran: 'aide' }, { ecran: 'aide' })).toEqual([]);
    expect(
      empilerHistorique([], { ecran: 'module', moduleId: 'module1' }, { ecran: 'module', moduleId: 'module2' }),
    ).toEqual([{ ecran: 'module', moduleId: 'module1' }]);
  });

  it('keeps the last 40 positions after 45 navigations', () => {
    let etat = etatInitial('module1');
    for (let i = 1; i <= 45; i++) etat = naviguer(etat, module(`module${(i % 5) + 1}`));
    expect(etat.historique).toHaveLength(40);
    // The first five positions (home, then modules 2..5) fell off the bottom.
    expect(etat.historique[0]).toEqual({ ecran: 'module', moduleId: 'module1' });
  });

  it('off the root, an empty history goes home; at home it does nothing', () => {
    expect(depilerHistorique([], { ecran: 'aide' })).toEqual({ precedente: { ecran: 'accueil' }, pile: [] });
    expect(depilerHistorique([], { ecran: 'accueil' })).toBeNull();
  });
});

describe('navigation', () => {
  it('opening the same screen twice pushes one entry; module 2 then back returns to module 1', () => {
    let etat = naviguer(etatInitial('module1'), ecran('aide'), ecran('aide'));
    expect(etat.historique).toEqual([{ ecran: 'accueil' }]);
    etat = naviguer(etat, module('module1'), module('module2'));
    expect(etat.historique.at(-1)).toEqual({ ecran: 'module', moduleId: 'module1' });
    etat = retourHistorique(etat);
    expect([etat.ecran, etat.moduleId]).toEqual(['module', 'module1']);
    etat = retourHistorique(retourHistorique(etat));
    expect(etat.ecran).toBe('accueil');
    expect(retourHistorique(etat)).toBe(etat);
  });

  it('"accueil" and the empty-history flag empty the history and ask for a recount', () => {
    let etat = naviguer(etatInitial('module1'), ecran('aide'), module('module3'), ecran('formation'));
    expect(etat.historique).toHaveLength(3);
    const avant = etat.arriveesAccueil;
    etat = naviguer(etat, ecran('accueil'));
    expect([etat.historique, etat.arriveesAccueil]).toEqual([[], avant + 1]);
    etat = naviguer(etat, ecran('aide'), ecran('apropos', true));
    expect(etat.historique).toEqual([]);
  });

  it('refuses guarded screens without the right and on a LAN client, silently', () => {
    const etat = naviguer(etatInitial('module1'), ecran('aide'));
    expect(demanderNavigation(etat, ecran('equipe'), droitsRole('gestionnaire'), false)).toBe(etat);
    expect(demanderNavigation(etat, ecran('parametres'), droitsRole('gestionnaire'), false)).toBe(etat);
    expect(demanderNavigation(etat, ecran('journal'), droitsRole('gestionnaire'), false).ecran).toBe('journal');
    expect(demanderNavigation(etat, ecran('journal'), droitsRole('gestionnaire'), true)).toBe(etat);
  });

  it('holds a navigation behind unsaved input until the user answers', () => {
    let etat = naviguer(etatInitial('module1'), module('module1'));
    etat = { ...etat, vueModule: 'formulaire', saisieNonEnregistree: true, tiroirModules: true };
    const attente = naviguer(etat, module('module2'));
    expect(attente.actionEnAttente).toEqual(module('module2'));
    expect([attente.ecran, attente.moduleId, attente.tiroirModules]).toEqual(['module', 'module1', false]);

    const reste = continuerSaisie(attente);
    expect([reste.actionEnAttente, reste.vueModule, reste.saisieNonEnregistree]).toEqual([null, 'formulaire', true]);

    const parti = quitterSansEnregistrer(attente);
    expect([parti.moduleId, parti.vueModule, parti.saisieNonEnregistree, parti.actionEnAttente]).toEqual([
      'module2',
      'liste',
      false,
      null,
    ]);
  });

  it('back closes, in order: calendar, protection dialog, backup dialog, conflicts, drawers, then the module', () => {
    const base = etatInitial('module1');
    const tout = { calendrierOuvert: true, sauvegardeOuverte: true, conflitsEnAttente: true };
    const attente = { ...base, actionEnAttente: module('module2'), tiroirPlus: true };
    expect(etapeRetour(attente, tout)).toBe('calendrier');
    expect(etapeRetour(attente, { ...tout, calendrierOuvert: false })).toBe('protection');
    const sansAttente = { ...attente, actionEnAttente: null };
    expect(etapeRetour(sansAttente, { ...tout, calendrierOuvert: false })).toBe('sauvegarde');
    expect(
      etapeRetour(sansAttente, { calendrierOuvert: false, sauvegardeOuverte: false, conflitsEnAttente: true }),
    ).toBe('conflits');
    const rien = { calendrierOuvert: false, sauvegardeOuverte: false, conflitsEnAttente: false };
    expect(etapeRetour(sansAttente, rien)).toBe('tiroirs');
    expect(etapeRetour(base, rien)).toBe('module');
  });
});

describe('opening a record from the dashboard', () => {
  it('asks the module screen for the record, and any later navigation or back forgets it', () => {
    const depuisEcheances = naviguer(etatInitial('module1'), ecran('echeances'));
    const ouverte = naviguer(depuisEcheances, { type: 'module', moduleId: 'module2', ficheId: 'f-1' });
    expect([ouverte.ecran, ouverte.moduleId, ouverte.ficheAOuvrir]).toEqual(['module', 'module2', 'f-1']);
    expect(ouverte.historique.at(-1)).toEqual({ ecran: 'echeances' });
    expect(naviguer(ouverte, module('module3')).ficheAOuvrir).toBeNull();
    const retour = retourHistorique(ouverte);
    expect([retour.ecran, retour.ficheAOuvrir]).toEqual(['echeances', null]);
  });
});
