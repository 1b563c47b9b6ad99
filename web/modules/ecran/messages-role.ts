// What a role that may not do something is told.
export const MESSAGES_ROLE = {
  creation: "Rôle Lecteur : la création d'enregistrements n'est pas autorisée.",
  modification: "Rôle Lecteur : la modification n'est pas autorisée.",
  enregistrement: 'Rôle Lecteur : enregistrement refusé (lecture seule).',
  suppression: "Votre rôle ne permet pas la suppression d'enregistrements.",
} as const;
