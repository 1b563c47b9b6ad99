// Countries the application supports, with their telephone prefix and currency.

export interface Pays {
  nom: string;
  code: string;
  indicatif: string;
  /** ISO 4217 code. */
  devise: string;
  /** Label shown after every amount. */
  deviseAffichee: string;
  /** Capital: the default city of signature of an organisation of this country. */
  capitale: string;
}

export const LISTE_PAYS: readonly Pays[] = [
  { nom: 'Cameroun', code: 'CM', indicatif: '+237', devise: 'XAF', deviseAffichee: 'FCFA', capitale: 'Yaoundé' },
  {
    nom: 'République centrafricaine',
    code: 'CF',
    indicatif: '+236',
    devise: 'XAF',
    deviseAffichee: 'FCFA',
    capitale: 'Bangui',
  },
  {
    nom: 'République du Congo',
    code: 'CG',
    indicatif: '+242',
    devise: 'XAF',
    deviseAffichee: 'FCFA',
    capitale: 'Brazzaville',
  },
  { nom: 'Gabon', code: 'GA', indicatif: '+241', devise: 'XAF', deviseAffichee: 'FCFA', capitale: 'Libreville' },
  { nom: 'Tchad', code: 'TD', indicatif: '+235', devise: 'XAF', deviseAffichee: 'FCFA', capitale: "N'Djaména" },
  { nom: 'Bénin', code: 'BJ', indicatif: '+229', devise: 'XOF', deviseAffichee: 'FCFA', capitale: 'Porto-Novo' },
  {
    nom: 'Burkina Faso',
    code: 'BF',
    indicatif: '+226',
    devise: 'XOF',
    deviseAffichee: 'FCFA',
    capitale: 'Ouagadougou',
  },
  {
    nom: "Côte d'Ivoire",
    code: 'CI',
    indicatif: '+225',
    devise: 'XOF',
    deviseAffichee: 'FCFA',
    capitale: 'Yamoussoukro',
  },
  { nom: 'Mali', code: 'ML', indicatif: '+223', devise: 'XOF', deviseAffichee: 'FCFA', capitale: 'Bamako' },
  { nom: 'Niger', code: 'NE', indicatif: '+227', devise: 'XOF', deviseAffichee: 'FCFA', capitale: 'Niamey' },
  { nom: 'Sénégal', code: 'SN', indicatif: '+221', devise: 'XOF', deviseAffichee: 'FCFA', capitale: 'Dakar' },
  { nom: 'Togo', code: 'TG', indicatif: '+228', devise: 'XOF', deviseAffichee: 'FCFA', capitale: 'Lomé' },
  {
    nom: 'République démocratique du Congo',
    code: 'CD',
    indicatif: '+243',
    devise: 'CDF',
    deviseAffichee: 'CDF',
    capitale: 'Kinshasa',
  },
];

const PAYS_PAR_DEFAUT = LISTE_PAYS.find((p) => p.code === 'CG')!;

/** The country with that code, or the Republic of the Congo when the code is unknown. */
export function paysParCode(code: unknown): Pays {
  return LISTE_PAYS.find((p) => p.code === code) ?? PAYS_PAR_DEFAUT;
}

/** How lists show a country. */
export const libellePays = (p: Pays) => `${p.nom} (${p.indicatif} — ${p.deviseAffichee})`;
