import { describe, expect, it } from 'vitest';
import { nouvelleBaseDeTest } from '../core/db/base-de-test';
import { enregistrerFiche, lireTombstones } from '../core/db';
import { simulerPanneJournal } from '../core/db/panne-de-test';
import { droitsRole } from '../core/roles';
import { planifierApplication, resumeACreer, resumeDejaPresentes, titulairesParDefaut } from './application';
import {
  annulerApplication,
  appliquerModele,
  enregistrerModele,
  lireFichesDuVoyage,
  lireModelesUtilisateur,
} from './modeles-base';
import { lireModele, type ModelePreparation } from './modele';
import { MODELES_DEPART } from './modeles-depart';

const modele: ModelePreparation = {
  id: 'm1',
  nom: 'Famille',
  description: '',
  version_enregistrement: 1,
  modifie_le: '',
  pieces: [
    {
      type_piece: 'Passeport biométrique',
      organisme: '',
      observations: '',
      par_voyageur: true,
      jours_avant_depart: 60,
      frais: 0,
    },
    {
      type_piece: 'Attestation hébergement',
      organisme: 'Consulat',
      observations: '',
      par_voyageur: false,
      jours_avant_depart: 30,
      frais: 5000,
    },
  ],
  preparatifs: [
    {
      categorie_prep: 'Vaccin / Carnet OMS',
      designation: 'Fièvre jaune',
      observations: '',
      jours_avant_depart: 10,
      par_voyageur: true,
    },
  ],
};

const voyage = {
  id: 'v',
  code_voyage: 'VIZ-1',
  date_depart: '01/03/2027',
  date_retour: '15/03/2027',
  nb_voyageurs: 2,
  voyageur_nom: 'Famille Diallo',
};
const proprietaire = droitsRole('proprietaire');

describe('plan of an application', () => {
  it('one piece per traveller where asked, dates counted back from the departure, what is there left out', () => {
    const plan = planifierApplication({
      modele,
      voyage,
      titulaires: ['Awa', ' awa ', 'Moussa'],
      pieces: [{ type_piece: 'Passeport biométrique', titulaire: 'AWA' }],
      preparatifs: [],
    });
    expect([plan.titulaires, plan.sansDepart]).toEqual([['Awa', 'Moussa'], false]);
    expect(plan.lignes.map((l) => [l.libelle, l.titulaire, l.date, l.present])).toEqual([
      ['Passeport biométrique', 'Awa', '31/12/2026', true],
      ['Passeport biométrique', 'Moussa', '31/12/2026', false],
      ['Attestation hébergement', '', '30/01/2027', false],
      ['Fièvre jaune', '', '19/02/2027', false],
    ]);
    expect(plan.lignes[2].fiche).toMatchObject({
      organisme: 'Consulat',
      quantite: 1,
      prix_unitaire: 5000,
      montant_total: 5000,
      reste_a_payer: 5000,
      statut: 'À réunir',
    });
    expect(plan.lignes[3].fiche).toMatchObject({ quantite: 2, lieu_centre: 'À préciser', statut: 'À faire' });
    expect(
      new Set(plan.lignes.flatMap((l) => (l.fiche ? [l.fiche.reference_piece ?? l.fiche.reference_prep] : []))).size,
    ).toBe(3);
  });

  it('without a departure date, every date is today and the plan says so', () => {
    const plan = planifierApplication({
      modele,
      voyage: { ...voyage, date_depart: '' },
      titulaires: ['Awa'],
      pieces: [],
      preparatifs: [],
      maintenant: new Date(2026, 11, 15, 9, 0),
    });
    expect(plan.sansDepart).toBe(true);
    expect(new Set(plan.lignes.map((l) => l.date))).toEqual(new Set(['15/12/2026']));
  });

  it('with one traveller a piece for the whole trip counts as his own', () => {
    const seul = { ...voyage, nb_voyageurs: 1, voyageur_nom: 'M. Kaboré' };
    expect(titulairesParDefaut(seul)).toEqual(['M. Kaboré']);
    expect(titulairesParDefaut(voyage)).toEqual(['Voyageur 1', 'Voyageur 2']);
    const plan = planifierApplication({
      modele,
      voyage: seul,
      titulaires: titulairesParDefaut(seul),
      pieces: [{ type_piece: 'Passeport biométrique' }],
      preparatifs: [],
    });
    expect(plan.lignes[0].present).toBe(true);
  });
});

describe('applying a template', () => {
  it('creates every record in one go, journalled; applying again adds nothing; undo removes them with tombstones', async () => {
    const base = nouvelleBaseDeTest();
    const journalAvant = await base.journal.count();
    const r = await appliquerModele(base, modele, voyage, ['Awa', 'Moussa'], 'p', proprietaire);
    expect(r.ok && r.valeur.ids).toEqual({
      dossiers_visa: [expect.any(String), expect.any(String), expect.any(String)],
      sante_bagages: [expect.any(String)],
    });
    // One entry per record and one for the application.
    expect((await base.journal.count()) - journalAvant).toBe(5);

    const encore = await appliquerModele(base, modele, voyage, ['Awa', 'Moussa'], 'p', proprietaire);
    expect(encore).toMatchObject({ ok: true, message: expect.stringContaining('Rien à ajouter') });
    const { pieces, preparatifs } = await lireFichesDuVoyage(base, 'VIZ-1');
    expect([pieces.length, preparatifs.length]).toEqual([3, 1]);

    if (!r.ok) throw new Error(r.message);
    // A piece completed since the application stays: undoing must not lose that work.
    const completee = r.valeur.ids.dossiers_visa[0];
    await enregistrerFiche(base, 'dossiers_visa', { id: completee, statut: 'Validé' }, 'p');
    expect(await annulerApplication(base, r.valeur, 'p')).toMatchObject({ ok: true, valeur: 3 });
    expect((await lireFichesDuVoyage(base, 'VIZ-1')).pieces.map((p) => p.id)).toEqual([completee]);
    expect((await lireTombstones(base)).map((t) => t.table).sort()).toEqual([
      'dossiers_visa',
      'dossiers_visa',
      'sante_bagages',
    ]);
  });

  it('a failure part-way writes nothing', async () => {
    const base = nouvelleBaseDeTest();
    let ecritures = 0;
    // The third record's journal entry fails: the two before it must not stay.
    simulerPanneJournal(base, () => ++ecritures === 4);
    await enregistrerFiche(
      base,
      'dossiers_visa',
      { code_voyage: 'VIZ-1', type_piece: 'Passeport biométrique', titulaire: 'Awa' },
      'p',
    );
    const journal = await base.journal.count();
    const r = await appliquerModele(base, modele, voyage, ['Awa', 'Moussa'], 'p', proprietaire);
    expect(r.ok).toBe(false);
    expect((await lireFichesDuVoyage(base, 'VIZ-1')).pieces).toHaveLength(1);
    expect(await base.journal.count()).toBe(journal);
  });

  it('a reader may not apply; an operator may apply but not edit templates', async () => {
    const base = nouvelleBaseDeTest();
    expect(await appliquerModele(base, modele, voyage, [''], 'l', droitsRole('lecteur'))).toMatchObject({ ok: false });
    expect(await enregistrerModele(base, modele, droitsRole('operateur'), 'o')).toMatchObject({ ok: false });
    expect(await appliquerModele(base, modele, voyage, [''], 'o', droitsRole('operateur'))).toMatchObject({ ok: true });
  });
});

describe('stored templates', () => {
  it('a starter template is saved as a copy of its own; a malformed one is refused with its reason', async () => {
    const base = nouvelleBaseDeTest();
    const r = await enregistrerModele(
      base,
      { ...MODELES_DEPART[0], nom: 'Schengen, notre version' },
      proprietaire,
      'p',
    );
    expect(r.ok && r.valeur.id).not.toBe(MODELES_DEPART[0].id);
    expect((await lireModelesUtilisateur(base)).map((m) => [m.nom, 'est_depart' in m])).toEqual([
      ['Schengen, notre version', false],
    ]);
    expect(await enregistrerModele(base, { nom: 'X', pieces: [{ type_piece: 'Billet' }] }, proprietaire, 'p')).toEqual({
      ok: false,
      message: 'Type de pièce inconnu (pièce 1) : « Billet » (modèle « X »).',
    });
  });

  it('every starter template is valid and says it must be checked', () => {
    for (const m of MODELES_DEPART) {
      expect(m.description).toContain('À vérifier auprès du consulat ou de l’ambassade');
      expect(lireModele(m).ok).toBe(true);
    }
  });
});

describe('summary of a plan', () => {
  it.each([
    [17, 2, 0, '17 fiches à créer pour 2 voyageurs'],
    [1, 1, 0, '1 fiche à créer pour 1 voyageur'],
    [0, 2, 17, '0 fiche à créer pour 2 voyageurs · 17 déjà présentes, laissées telles quelles'],
    [3, 1, 1, '3 fiches à créer pour 1 voyageur · 1 déjà présente, laissée telle quelle'],
  ])('%i to create for %i travellers, %i there already', (aCreer, voyageurs, deja, attendu) => {
    expect(resumeACreer(aCreer, voyageurs) + resumeDejaPresentes(deja)).toBe(attendu);
  });
});
