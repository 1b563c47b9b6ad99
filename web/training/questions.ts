// The five evaluation questions of a module, built from its definition so that
// they follow the catalogue.
import type { DefinitionModule } from '../core/catalogue/types';

export interface Question {
  id: string;
  enonce: string;
  /** Three answers, shown in this order. */
  options: readonly string[];
  /** Position of the right answer, from 0. */
  bonneIndex: number;
}

type ModuleQuiz = Pick<DefinitionModule, 'nom' | 'objetCentral' | 'champs' | 'documents'>;

/** Label of the first required field, else of the first field, else "Référence". */
export function libellePremierChamp(module: Pick<DefinitionModule, 'champs'>): string {
  return (module.champs.find((c) => c.obligatoire) ?? module.champs[0])?.libelle ?? 'Référence';
}

/** Name of the module's first document, else "Document {nom} A4". */
export function nomPremierDocument(module: Pick<DefinitionModule, 'nom' | 'documents'>): string {
  return module.documents[0]?.nom ?? `Document ${module.nom} A4`;
}

export function questionsModule(module: ModuleQuiz): Question[] {
  const nom = module.nom;
  return [
    {
      id: 'q1',
      enonce: `Quel objet métier principal gère le module « ${nom} » ?`,
      options: [module.objetCentral, 'Un compte cloud distant', "Un réglage d'imprimante système"],
      bonneIndex: 0,
    },
    {
      id: 'q2',
      enonce: `Lequel de ces champs appartient au formulaire du module « ${nom} » ?`,
      options: ['Clé API distante', libellePremierChamp(module), 'Mot de passe serveur'],
      bonneIndex: 1,
    },
    {
      id: 'q3',
      enonce: "Quel document officiel ce module permet-il d'éditer ?",
      options: ['Aucun document', nomPremierDocument(module), 'Une page web externe'],
      bonneIndex: 1,
    },
    {
      id: 'q4',
      enonce: 'Où sont enregistrées vos données saisies en mode formation ?',
      options: [
        "Dans un espace d'entraînement isolé qui ne modifie jamais les données réelles",
        "Elles remplacent définitivement les données réelles de l'entreprise",
        'Sur un serveur externe sur Internet',
      ],
      bonneIndex: 0,
    },
    {
      id: 'q5',
      enonce: "Comment utiliser l'application sur le terrain en cas de coupure ou de saisie papier ?",
      options: [
        'Attendre une connexion Internet obligatoire',
        "Imprimer une Fiche vierge depuis la liste puis reporter sans doublon dans l'application",
        'Supprimer la base locale avant chaque saisie',
      ],
      bonneIndex: 1,
    },
  ];
}
