// Content of the interactive help, generated from the module catalogue: the
// texts are runs of plain and bold text that the screen renders in order.
import type { DefinitionModule } from '../core/catalogue/types';

export interface Segment {
  texte: string;
  gras?: boolean;
}

const g = (texte: string): Segment => ({ texte, gras: true });
const t = (texte: string): Segment => ({ texte });

export interface CarteAide {
  titre: string;
  corps: Segment[];
}

/** The cards of the "Prise en main" tab, in their numbered order. */
export const CARTES_PRISE_EN_MAIN: readonly CarteAide[] = [
  {
    titre: 'Travail 100 % hors ligne et données locales',
    corps: [
      t(
        "Toutes vos données sont enregistrées directement sur votre appareil. Aucune connexion Internet n'est requise pour saisir, rechercher, filtrer, imprimer ou exporter vos documents PDF et CSV.",
      ),
    ],
  },
  {
    titre: 'Sauvegardes chiffrées et sécurité',
    corps: [
      t('Dans '),
      g('Paramètres'),
      t(
        ', exportez régulièrement une sauvegarde chiffrée AES-256-GCM protégée par votre phrase secrète. Verrouillez votre session en un clic avec le bouton cadenas dans la barre supérieure.',
      ),
    ],
  },
  {
    titre: 'Sur Windows : installation, mises à jour et pare-feu',
    corps: [
      t("Pour mettre à jour, installez simplement le nouveau fichier .msi : il remplace l'ancienne version, et "),
      g('vos données sont conservées'),
      t(
        " (comme lors d'une désinstallation). Un second lancement ramène la fenêtre déjà ouverte au premier plan. Au premier partage Wi-Fi, Windows demande s'il faut autoriser l'application sur les ",
      ),
      g('réseaux privés'),
      t(
        " : acceptez, sinon les téléphones ne joindront pas l'ordinateur. Si l'accès a été refusé, autorisez l'application dans « Autoriser une application via le Pare-feu Windows Defender » ou passez le réseau Wi-Fi en profil « Privé ».",
      ),
    ],
  },
];

/** Labels of the required fields, or of the first four fields when none is required. */
export function champsAide(module: Pick<DefinitionModule, 'champs'>): string[] {
  const obligatoires = module.champs.filter((c) => c.obligatoire);
  return (obligatoires.length > 0 ? obligatoires : module.champs.slice(0, 4)).map((c) => c.libelle);
}

export interface AideModule {
  titre: string;
  objet: Segment[];
  etapes: Segment[][];
}

export function aideModule(
  module: Pick<DefinitionModule, 'nom' | 'objetCentral' | 'champs' | 'documents'>,
): AideModule {
  return {
    titre: `Module : ${module.nom}`,
    objet: [
      t('Objet géré : '),
      g(module.objetCentral),
      t(' · Document associé :'),
      t(' '),
      g(module.documents[0]?.nom ?? 'Document A4'),
      t('.'),
    ],
    etapes: [
      [
        t('Touchez le bouton carré '),
        g('« + »'),
        t(' en haut à droite de la liste pour ouvrir le formulaire de création.'),
      ],
      [t('Renseignez les champs obligatoires :'), t(' '), g(champsAide(module).join(', ')), t('.')],
      [
        t('Cliquez sur '),
        g('Ouvrir'),
        t(" sur n'importe quelle ligne pour consulter la fiche complète, modifier, partager sur WhatsApp, afficher l'"),
        g('Aperçu A4'),
        t(', '),
        g('Imprimer'),
        t(' ou '),
        g('Exporter en PDF'),
        t('.'),
      ],
      [
        t('Utilisez '),
        g('Fiche vierge'),
        t(' pour imprimer un relevé papier à remplir sur le terrain puis reporter sans doublon, ou '),
        g('CSV'),
        t(' pour exporter / importer vos tableaux.'),
      ],
    ],
  };
}

/** The whole text of a run list, as the screen reads. */
export function texteSegments(segments: readonly Segment[]): string {
  return segments.map((s) => s.texte).join('');
}
