import { describe, expect, it } from 'vitest';
import { stockageMemoire } from '../../core/stockage-memoire';
import { CATALOGUE_MODULES, moduleParId } from '../../core/catalogue';
import type { DefinitionChamp, DefinitionModule } from '../../core/catalogue/types';
import {
  champsCreationRapide,
  colonnesTelephone,
  ecrireBrouillon,
  ficheAEnregistrer,
  grilleChamps,
  largeurEm,
  libelleCourtChamp,
  lireBrouillon,
  modeGrille,
  presentationChamp,
  supprimerBrouillon,
  validerCreationRapide,
  validerFormulaire,
  valeursFicheExistante,
  valeursNouvelleFiche,
  versionDeBase,
} from '.';

const module = (id: string) => moduleParId(id) as DefinitionModule;
const champ = (id: string, cle: string) => module(id).champs.find((c) => c.cle === cle) as DefinitionChamp;

describe('libellé court', () => {
  it.each([
    ['N° dossier et consignes', 'N° dossier'],
    ['Nom du voyageur', 'Nom du voyageur'],
    ['date de naissance', 'Date de naissance'],
    ['Adresse complète du domicile familial', 'Adresse complète'],
    ['Montant total des frais de dossier', 'Montant total'],
    ['Abcd efghijklmnopqrstuvwxyz', 'Abcd efghijklmnopqrstuvwxyz'],
    ['Abcde efghijklmnopqrstuvwxyz', 'Abcde'],
    ['Anticonstitutionnellement_prolongé', 'Anticonstitutionnellement_prolongé'],
  ])('%s → %s', (complet, court) => {
    expect(libelleCourtChamp(complet)).toBe(court);
  });

  it('ne coupe que « N° dossier et consignes » dans le catalogue', () => {
    const coupes = CATALOGUE_MODULES.flatMap((m) => m.champs)
      .map((c) => [c.libelle, libelleCourtChamp(c.libelle)])
      .filter(([complet, court]) => complet !== court);
    expect(coupes).toEqual([['N° dossier et consignes', 'N° dossier']]);
  });
});

describe('largeur estimée', () => {
  it.each([
    ['Date départ *', 6.5],
    ['MW@#%', 4.6],
    ['IÉ', 1.36],
    ['mw', 1.56],
    ["il1!.,;:'’|()[] ", 5.12],
    ['frtj-/', 2.52],
    ['aé?', 1.68],
  ])('%s → %s em', (texte, em) => {
    expect(largeurEm(texte)).toBe(em);
  });
});

describe('presentationChamp', () => {
  it.each([
    [
      'module1',
      'montant_attendu',
      { label: 'Budget global (FCFA)', placeholder: 'Ex. 25 000', hint: 'Chiffres uniquement (espaces auto)' },
    ],
    ['module1', 'reste_a_payer', { label: 'Reste à réunir (FCFA)', hint: 'Calcul automatique en temps réel' }],
    ['module2', 'montant_total', { label: 'Total frais visa (FCFA)' }],
    ['module5', 'montant_mvt', { label: 'Montant (FCFA)' }],
    ['module1', 'nb_voyageurs', { label: 'Voyageurs', placeholder: 'Ex. 1', hint: 'Renseigner : voyageurs' }],
    ['module3', 'compagnie_hotel', { placeholder: 'Saisir compagnie / hôtel', hint: 'Renseigner : compagnie / hôtel' }],
    ['module1', 'statut', { placeholder: 'Saisir statut voyage', hint: 'Choisir une option' }],
    ['module1', 'observations', { placeholder: 'Précisions ou notes (facultatif)', hint: 'Notes facultatives' }],
    ['module2', 'observations', { labelComplet: 'N° dossier et consignes', label: 'N° dossier' }],
    ['module1', 'date_depart', { largeurEmEstimee: 6.5, tooltip: 'Date départ — Renseigner : date départ' }],
  ])('%s.%s', (id, cle, attendu) => {
    expect(presentationChamp(champ(id, cle), 'FCFA')).toMatchObject(attendu);
  });

  it('prend la clé faute de libellé et la devise de l’organisme', () => {
    const p = presentationChamp({ cle: 'solde_part_x', libelle: '  ', type: 'calcule' }, 'GNF');
    expect(p.labelComplet).toBe('solde_part_x');
    expect(p.label).toBe('Solde_part_x (GNF)');
    expect(presentationChamp({ cle: 'total_pct', libelle: 'Taux', type: 'calcule' }, 'GNF').label).toBe('Taux');
  });

  it.each([
    [{ cle: 'a', libelle: 'Code', type: 'texte', court: true }, true],
    [{ cle: 'a', libelle: 'Code', type: 'texte' }, false],
    [{ cle: 'a', libelle: 'Code', type: 'reference', court: true }, false],
    [{ cle: 'a', libelle: 'Choix', type: 'select', options: ['Un', 'Deux'] }, true],
    [{ cle: 'a', libelle: 'Choix', type: 'select', options: ['Une option bien trop longue'] }, false],
    [{ cle: 'a', libelle: 'Date', type: 'date' }, true],
    [{ cle: 'a', libelle: 'Date de retour prévue', type: 'date' }, false],
  ] as const)('demi-colonne %j → %s', (c, attendu) => {
    expect(presentationChamp(c as DefinitionChamp, 'FCFA').compatibleDemiColonne).toBe(attendu);
  });
});

describe('colonnes téléphone', () => {
  const paires = (id: string) => {
    const colonnes = colonnesTelephone(module(id).champs, 'FCFA');
    return Object.entries(colonnes)
      .filter(([, c]) => c === 'half')
      .map(([cle]) => cle);
  };

  it.each([
    ['module1', ['date_depart', 'date_retour']],
    ['module2', ['date_validite', 'quantite', 'statut', 'titulaire']],
    ['module3', []],
    ['module4', ['reference_prep', 'date_echeance']],
    // An amount takes the whole row, beside its currency.
    ['module5', ['reference_mvt', 'date_mvt']],
  ])('%s: paires %j', (id, attendu) => {
    expect(paires(id)).toEqual(attendu);
  });

  it('un champ compatible sans partenaire prend toute la largeur', () => {
    const champs = [
      { cle: 'a', libelle: 'A', type: 'date' },
      { cle: 'b', libelle: 'B', type: 'textarea' },
      { cle: 'c', libelle: 'C', type: 'date' },
    ] as DefinitionChamp[];
    expect(colonnesTelephone(champs, 'FCFA')).toEqual({ a: 'full', b: 'full', c: 'full' });
  });
});

describe('grille', () => {
  it('porte les parts de rangée et les colonnes téléphone du module 5', () => {
    const grille = grilleChamps(module('module5').champs, 'FCFA');
    expect(grille.reference_mvt).toEqual({ pourcentage: 22, profil: 'modere', ligne: 0, colonneTelephone: 'half' });
    expect(grille.designation).toMatchObject({ pourcentage: 40, profil: 'etendu', ligne: 1, colonneTelephone: 'full' });
    expect(grille.observations).toMatchObject({ pourcentage: 100, ligne: 3 });
  });

  it.each([
    [375, 'paires'],
    [639, 'paires'],
    [640, 'pleine_largeur'],
    [767, 'pleine_largeur'],
    [768, 'rangees'],
  ] as const)('%i px → %s', (largeur, mode) => {
    expect(modeGrille(largeur)).toBe(mode);
  });
});

describe('valeurs du formulaire', () => {
  const maintenant = new Date(2026, 11, 13, 10, 0, 0);

  it('un nouveau voyage part du code généré, du premier motif, de la date du jour et de « En préparation »', () => {
    const v = valeursNouvelleFiche(module('module1'), {}, maintenant);
    expect(v.code_voyage).toMatch(/^VIZ-2026-\d{4}$/);
    expect(v).toMatchObject({
      motif_voyage: 'Tourisme / Vacances',
      date_depart: '13/12/2026',
      date_retour: '13/12/2026',
      statut: 'En préparation',
      montant_attendu: '',
      montant_verse: '',
      reste_a_payer: 0,
    });
  });

  it('reprend le brouillon et complète ce qu’il laisse vide', () => {
    const v = valeursNouvelleFiche(
      module('module1'),
      { code_voyage: 'VIZ-2026-0042', destination: '', montant_attendu: 500 },
      maintenant,
    );
    expect(v).toMatchObject({
      code_voyage: 'VIZ-2026-0042',
      destination: '',
      date_depart: '13/12/2026',
      reste_a_payer: 500,
    });
  });

  it('une modification reprend chaque champ, l’id et la version', () => {
    const fiche = { id: 'ex-module1-1', code_voyage: 'VIZ-2026-001', montant_verse: 0, version_enregistrement: 3 };
    const v = valeursFicheExistante(module('module1'), fiche);
    expect(v).toMatchObject({ id: 'ex-module1-1', code_voyage: 'VIZ-2026-001', montant_verse: 0, destination: '' });
    expect(v).not.toHaveProperty('version_enregistrement');
    expect(versionDeBase(fiche)).toBe(3);
    expect(versionDeBase({})).toBe(1);
  });

  it('enregistre les valeurs calculées, jamais comme exemple, avec l’id édité seulement', () => {
    const valeurs = { id: 'x', montant_attendu: 2450000, montant_verse: 1400000 };
    expect(ficheAEnregistrer(module('module1'), valeurs, 'x')).toMatchObject({
      id: 'x',
      reste_a_payer: 1050000,
      est_exemple: false,
    });
    expect(ficheAEnregistrer(module('module1'), valeurs)).not.toHaveProperty('id');
  });

  it('la création rapide montre les six premiers champs saisissables puis les autres champs requis', () => {
    expect(champsCreationRapide(module('module1')).map((c) => c.cle)).toEqual([
      'code_voyage',
      'destination',
      'motif_voyage',
      'voyageur_nom',
      'date_depart',
      'date_retour',
      'nb_voyageurs',
      'montant_attendu',
      'montant_verse',
      'statut',
    ]);
  });
});

describe('validation', () => {
  const m1 = module('module1');
  const complet = {
    ...valeursNouvelleFiche(m1),
    destination: 'Dakar',
    voyageur_nom: 'A. Diallo',
    nb_voyageurs: 2,
    montant_attendu: 1000,
    montant_verse: 0,
  };

  it.each([
    [{}, {}],
    [{ nb_voyageurs: '' }, { nb_voyageurs: 'Le champ « Voyageurs » est obligatoire.' }],
    [{ motif_voyage: '' }, { motif_voyage: 'Le champ « Motif du séjour » est obligatoire.' }],
    [{ destination: '   ' }, { destination: 'Le champ « Pays / Ville cible » est obligatoire.' }],
    [{ date_retour: '31/02/2026' }, { date_retour: "La date 31/02/2026 n'existe pas dans le calendrier." }],
    [{ date_retour: '1/1/2026' }, { date_retour: 'Format attendu : JJ/MM/AAAA (ex. 20/11/2026).' }],
    [{ montant_verse: -5 }, { montant_verse: 'Le champ « Déjà financé » ne peut pas être négatif.' }],
    [{ observations: '' }, {}],
  ])('%j → %j', (changes, erreurs) => {
    expect(validerFormulaire(m1, { ...complet, ...changes })).toEqual(erreurs);
  });

  it('une date facultative vide passe, une date facultative fausse non', () => {
    const m2 = module('module2');
    const base = {
      ...valeursNouvelleFiche(m2),
      code_voyage: 'V',
      organisme: 'O',
      quantite: 1,
      prix_unitaire: 1,
      montant_verse: 0,
    };
    expect(validerFormulaire(m2, { ...base, date_validite: '' })).toEqual({});
    expect(validerFormulaire(m2, { ...base, date_validite: '15/13/2026' })).toEqual({
      date_validite: 'Le mois doit être compris entre 01 et 12.',
    });
  });

  // Every start/end pair of the catalogue: the end may equal the start, never precede it.
  it.each([
    ['module1', 'date_depart', 'date_retour', 'La date de retour précède la date de départ.'],
    ['module2', 'date_rdv', 'date_validite', 'La fin de validité précède la date du RDV / dépôt.'],
  ])('%s : %s puis %s', (id, debut, fin, message) => {
    const m = module(id);
    const valeurs = { ...valeursNouvelleFiche(m), [debut]: '10/03/2027' };
    const erreurs = (dateFin: string) => validerFormulaire(m, { ...valeurs, [fin]: dateFin })[fin];
    expect(erreurs('09/03/2027')).toBe(message);
    expect(erreurs('31/12/2026')).toBe(message);
    expect(erreurs('10/03/2027')).toBeUndefined();
    expect(erreurs('11/03/2027')).toBeUndefined();
    expect(validerCreationRapide(m, { ...valeurs, [fin]: '09/03/2027' })).not.toBeNull();
  });

  it("une date facultative s'ouvre vide, une date obligatoire à aujourd'hui", () => {
    const m2 = module('module2');
    const le10mars = new Date(2027, 2, 10);
    expect(valeursNouvelleFiche(m2, {}, le10mars)).toMatchObject({ date_validite: '', date_rdv: '10/03/2027' });
  });

  it.each([
    [{}, null],
    [{ date_retour: '01/01/2020' }, 'La date de retour précède la date de départ.'],
    [{ nb_voyageurs: '' }, 'Le champ « Voyageurs » est obligatoire.'],
    [{ date_depart: '29/02/2027' }, "Date départ : La date 29/02/2027 n'existe pas dans le calendrier."],
  ])('création rapide %j → %s', (changes, erreur) => {
    expect(validerCreationRapide(m1, { ...complet, ...changes })).toBe(erreur);
  });
});

describe('brouillons', () => {
  it('un brouillon par module et par mode', () => {
    const s = stockageMemoire();
    ecrireBrouillon(s, 'module1', false, { destination: 'Dakar' });
    ecrireBrouillon(s, 'module1', true, { destination: 'Lomé' });
    expect([...s.donnees.keys()]).toEqual(['zephal-draft-module1-op', 'zephal-draft-module1-form']);
    expect(lireBrouillon(s, 'module1', false)).toEqual({ destination: 'Dakar' });
    supprimerBrouillon(s, 'module1', false);
    expect(lireBrouillon(s, 'module1', false)).toEqual({});
    expect(lireBrouillon(s, 'module1', true)).toEqual({ destination: 'Lomé' });
  });

  it('ignore un stockage illisible ou refusé', () => {
    const s = stockageMemoire();
    s.setItem('zephal-draft-module2-op', '{pas du json');
    expect(lireBrouillon(s, 'module2', false)).toEqual({});
    s.setItem('zephal-draft-module2-op', '[1,2]');
    expect(lireBrouillon(s, 'module2', false)).toEqual({});
    const refuse = {
      getItem: () => {
        throw new Error('refusé');
      },
      setItem: () => {
        throw new Error('plein');
      },
      removeItem: () => {
        throw new Error('refusé');
      },
    };
    expect(lireBrouillon(refuse, 'module1', false)).toEqual({});
    expect(() => ecrireBrouillon(refuse, 'module1', false, {})).not.toThrow();
    expect(() => supprimerBrouillon(refuse, 'module1', false)).not.toThrow();
    expect(lireBrouillon(null, 'module1', false)).toEqual({});
  });
});
