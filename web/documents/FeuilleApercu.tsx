// One page of the A4 preview, drawn in CSS pixels at A4 proportions: band,
// header, title, the page's rows, and on the last page totals and signature.
import { forwardRef } from 'react';
import { dateDuJour } from '../core/dates/dates';
import { FEUILLE_A4_PX } from './apercu-calculs';
import { PADDING_CSS, type StyleCellule } from './disposition-tableau';
import { libelleCourtOrientation, libelleOrientation } from './orientation';
import type { RequeteDocument } from './requete-document';
import { COULEURS_STATUT_IMPRESSION, couleurStatut } from '../core/catalogue/statuts';

/** A status cell coloured by meaning, as on paper. */
function styleStatut(r: RequeteDocument, i: number, texte: string) {
  if (!r.colonnesStatut?.includes(i) || texte.trim() === '') return undefined;
  return { color: COULEURS_STATUT_IMPRESSION[couleurStatut(texte) ?? 'bleu'], fontWeight: 700 };
}

interface ProprietesFeuille {
  requete: RequeteDocument;
  /** Index of the page's first row in the whole document, and of the row after its last. */
  debut: number;
  fin: number;
  page: number;
  pages: number;
}

const estImage = (url: string | undefined): url is string => typeof url === 'string' && url.startsWith('data:image/');

function styleCellule(r: RequeteDocument, style: StyleCellule | undefined, colonne: number) {
  return {
    textAlign: style?.h ?? r.alignements?.[colonne] ?? 'left',
    verticalAlign: style?.v ?? 'middle',
    padding: PADDING_CSS[style?.pad ?? r.densiteTableau ?? 'normal'],
  } as const;
}

function Signature({ requete }: { requete: RequeteDocument }) {
  const s = requete.structure;
  const signature = s.apposerSignature && estImage(s.signatureDataUrl) ? s.signatureDataUrl : undefined;
  const cachet = s.apposerCachet && estImage(s.cachetDataUrl) ? s.cachetDataUrl : undefined;
  const nom = [s.signataireTitre, s.signataireNom].filter((p) => p && p.trim() !== '').join(' ');
  return (
    <div className="zephal-apercu-signature">
      <div>
        Fait à {s.villeSignature?.trim() || '________'}, le {requete.dateDocument || dateDuJour()}
      </div>
      <div className="zephal-apercu-signature-fonction">{s.signataireFonction?.trim() || 'Le Responsable'}</div>
      {signature || cachet ? (
        <>
          <div className="zephal-apercu-signature-images">
            {signature && (
              <img src={signature} alt="Signature" style={{ maxHeight: 60, maxWidth: 120, objectFit: 'contain' }} />
            )}
            {cachet && <img src={cachet} alt="Cachet" style={{ maxHeight: 68, maxWidth: 68, objectFit: 'contain' }} />}
          </div>
          <div className="zephal-apercu-signature-note">Signature importée</div>
        </>
      ) : (
        <div className="zephal-apercu-signature-libre">Signature et cachet</div>
      )}
      {s.signataireNom?.trim() && <div className="zephal-apercu-signature-nom">{nom}</div>}
    </div>
  );
}

export const FeuilleApercu = forwardRef<HTMLDivElement, ProprietesFeuille>(function FeuilleApercu(
  { requete: r, debut, fin, page, pages },
  ref,
) {
  const orientation = r.orientation ?? 'portrait';
  const { largeur, hauteur } = FEUILLE_A4_PX[orientation];
  const s = r.structure;
  const derniere = page === pages - 1;
  const fiche = r.typeDocument === 'fiche';
  const meta = [
    s.mentionsDroite,
    r.reference ? `Réf. : ${r.reference}` : '',
    `Date : ${r.dateDocument || dateDuJour()}`,
    `Format : ${libelleCourtOrientation(orientation)}`,
  ].filter((ligne) => ligne && ligne.trim() !== '');
  const taille = orientation === 'portrait' ? '210 × 297 mm' : '297 × 210 mm';
  return (
    <div
      ref={ref}
      className={`zephal-feuille-a4 ${orientation}`}
      data-testid="apercu-feuille-a4"
      data-orientation={orientation}
      style={{ width: largeur, minHeight: hauteur }}
    >
      <div className="zephal-apercu-bande" />
      <div className="zephal-apercu-entete">
        <div>
          <div className="zephal-apercu-org">{s.nomOrganisme}</div>
          {(s.niveaux ?? [])
            .filter((niveau) => niveau.trim() !== '')
            .map((niveau, i) => (
              <div key={i} className="zephal-apercu-niveau">
                {niveau}
              </div>
            ))}
        </div>
        <div className="zephal-apercu-logo">
          {s.afficherLogo && estImage(s.logoDataUrl) && <img src={s.logoDataUrl} alt="Logo entreprise" />}
        </div>
        <div className="zephal-apercu-meta">
          {meta.map((ligne, i) => (
            <div key={i}>{ligne}</div>
          ))}
        </div>
      </div>
      <h2 className={`zephal-apercu-titre ${orientation}`}>{r.titre}</h2>
      <div className="zephal-apercu-format">
        Format {libelleOrientation(orientation)} ({taille})
        {r.entetes.length > 0 ? ` · ${r.entetes.length} colonnes` : ''}
      </div>
      <table className={`zephal-apercu-tableau ${orientation}`}>
        <thead>
          <tr>
            {r.entetes.map((texte, i) => (
              <th key={i} style={styleCellule(r, r.alignementsEntetes?.[i], i)}>
                {texte}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {r.lignes.slice(debut, fin).map((ligne, rang) => {
            const position = debut + rang;
            return (
              <tr key={position} className={position % 2 === 1 ? 'zebre' : undefined}>
                {ligne.map((texte, i) => (
                  <td
                    key={i}
                    className={fiche && (i === 0 || i === 2) ? 'rubrique' : undefined}
                    style={{
                      ...styleCellule(r, r.alignementsCellules?.[position]?.[i], i),
                      ...styleStatut(r, i, texte),
                    }}
                  >
                    {texte}
                  </td>
                ))}
              </tr>
            );
          })}
          {derniere && r.ligneTotaux && r.ligneTotaux.length > 0 && (
            <tr className="totaux">
              {r.ligneTotaux.map((texte, i) => (
                <td
                  key={i}
                  style={{
                    textAlign: r.alignements?.[i] ?? (i === 0 ? 'left' : 'right'),
                    padding: PADDING_CSS[r.densiteTableau ?? 'normal'],
                  }}
                >
                  {texte}
                </td>
              ))}
            </tr>
          )}
        </tbody>
      </table>
      {derniere && <Signature requete={r} />}
      <div className="zephal-apercu-pied">
        <span>{s.nomOrganisme}</span>
        <span>
          {libelleCourtOrientation(orientation)} · Page {page + 1} / {pages}
        </span>
      </div>
    </div>
  );
});
