import { describe, expect, it } from 'vitest';
import { CATALOGUE_MODULES } from '../core/catalogue';
import {
  MESSAGE_REPONSES_INCOMPLETES,
  modulesReussis,
  noterEvaluation,
  referenceCertificat,
  referenceDiplome,
  suiviParModule,
  type ResultatFormation,
  type SuiviModule,
} from './notation';
import { questionsModule } from './questions';

const MODULE = CATALOGUE_MODULES[0];
const QUESTIONS = questionsModule(MODULE);
const JOUR_1 = new Date(2026, 2, 10, 9, 0);
const JOUR_2 = new Date(2026, 3, 2, 15, 30);

/** Answers with the first `bonnes` questions right and the others wrong. */
function reponses(bonnes: number): number[] {
  return QUESTIONS.map((q, i) => (i < bonnes ? q.bonneIndex : (q.bonneIndex + 1) % 3));
}

function noter(bonnes: number, stocke?: SuiviModule, maintenant = JOUR_1) {
  const issue = noterEvaluation({
    apprenant: 'Awa Diallo',
    moduleId: MODULE.id,
    moduleNom: MODULE.nom,
    questions: QUESTIONS,
    reponses: reponses(bonnes),
    stocke,
    maintenant,
  });
  if (!issue.ok) throw new Error(issue.message);
  return issue;
}

/** What the screen reads back from a stored record. */
const relire = (r: ResultatFormation): SuiviModule => suiviParModule([r], r.apprenant_id)[r.module_id];

describe('noterEvaluation', () => {
  it.each([
    [
      5,
      20,
      'reussi',
      `Évaluation réussie pour « ${MODULE.nom} » : 20/20 (5/5 bonnes réponses). Certificat officiel débloqué !`,
    ],
    [
      4,
      16,
      'reussi',
      `Évaluation réussie pour « ${MODULE.nom} » : 16/20 (4/5 bonnes réponses). Certificat officiel débloqué !`,
    ],
    [3, 12, 'en_cours', 'Note obtenue : 12/20 (3/5). Le seuil requis est de 14/20 — relisez le guide et réessayez.'],
    [0, 0, 'en_cours', 'Note obtenue : 0/20 (0/5). Le seuil requis est de 14/20 — relisez le guide et réessayez.'],
  ])('%i bonnes réponses : %i/20, %s', (bonnes, note, etat, message) => {
    const issue = noter(bonnes);
    expect(issue.note).toBe(note);
    expect(issue.message).toBe(message);
    expect(issue.resultat).toMatchObject({
      id: `Awa Diallo::${MODULE.id}`,
      apprenant_id: 'Awa Diallo',
      module_id: 'module1',
      etat,
      note,
    });
    if (etat === 'reussi') {
      expect(issue.resultat.date_reussite).toBe('10/03/2026');
      expect(issue.resultat.date_delivrance).toBe('10/03/2026');
    } else {
      expect(issue.resultat).not.toHaveProperty('date_reussite');
      expect(issue.resultat).not.toHaveProperty('date_delivrance');
    }
  });

  it('refuse une évaluation incomplète', () => {
    const incompletes = reponses(5).map((r, i) => (i === 3 ? undefined : r));
    const issue = noterEvaluation({
      apprenant: 'Awa Diallo',
      moduleId: MODULE.id,
      moduleNom: MODULE.nom,
      questions: QUESTIONS,
      reponses: incompletes,
      maintenant: JOUR_1,
    });
    expect(issue).toEqual({ ok: false, message: MESSAGE_REPONSES_INCOMPLETES });
  });

  it('16 puis 8 : garde 16, « reussi », les premières dates et la référence, avec le message d’échec', () => {
    const premier = noter(4, undefined, JOUR_1).resultat;
    const second = noter(2, relire(premier), JOUR_2);
    expect(second.note).toBe(8);
    expect(second.message).toBe(
      'Note obtenue : 8/20 (2/5). Le seuil requis est de 14/20 — relisez le guide et réessayez.',
    );
    expect(second.resultat).toEqual(premier);
  });

  it('8 puis 20 : la référence du premier essai reste, les deux dates prennent le jour de la réussite', () => {
    const premier = noter(2, undefined, JOUR_1).resultat;
    expect(premier.reference).toMatch(/^CERT-VIZ-MODULE1-\d{4}$/);
    const second = noter(5, relire(premier), JOUR_2).resultat;
    expect(second).toEqual({
      ...premier,
      etat: 'reussi',
      note: 20,
      date_reussite: '02/04/2026',
      date_delivrance: '02/04/2026',
    });
  });
});

describe('références', () => {
  it('quatre derniers chiffres de l’heure en millisecondes', () => {
    expect(referenceCertificat('module1', 1_767_225_607_879)).toBe('CERT-VIZ-MODULE1-7879');
    expect(referenceCertificat('module5', 1_767_225_600_042)).toBe('CERT-VIZ-MODULE5-0042');
    expect(referenceDiplome(1_767_225_601_234)).toBe('DIPL-VIZ-1234');
  });
});

describe('suiviParModule', () => {
  it('ne garde que l’apprenant, un module_id texte et une note numérique', () => {
    const lignes = [
      {
        id: 'Awa::module1',
        apprenant_id: 'Awa',
        module_id: 'module1',
        etat: 'reussi',
        note: 16,
        date_reussite: '01/02/2026',
        date_delivrance: '01/02/2026',
        reference: 'CERT-VIZ-MODULE1-0001',
      },
      {
        id: 'Awa::module2',
        apprenant_id: 'Awa',
        module_id: 'module2',
        etat: 'en_cours',
        note: '12',
        reference: 'CERT-VIZ-MODULE2-0002',
      },
      { id: 'Awa::x', apprenant_id: 'Awa', module_id: 3, note: 20 },
      { id: 'Paul::module3', apprenant_id: 'Paul', module_id: 'module3', note: 20 },
      null,
    ];
    const suivi = suiviParModule(lignes, 'Awa');
    expect(suivi).toEqual({
      module1: {
        note: 16,
        dateReussite: '01/02/2026',
        dateDelivrance: '01/02/2026',
        reference: 'CERT-VIZ-MODULE1-0001',
      },
      module2: {
        note: undefined,
        dateReussite: undefined,
        dateDelivrance: undefined,
        reference: 'CERT-VIZ-MODULE2-0002',
      },
    });
    expect(
      modulesReussis(
        suivi,
        CATALOGUE_MODULES.map((m) => m.id),
      ),
    ).toBe(1);
  });
});
