// The current invitation: code, exact link, the invitation text, copy and
// WhatsApp buttons, and the link's QR code.
import { useMemo } from 'react';
import { Icone } from '../../core/Icone';
import { IDENTITE_PRODUIT } from '../../core/identite';
import { ouvrirWhatsApp } from '../../core/services/whatsapp';
import { messageInvitation, type Invitation } from '../invitations';
import { encoderQrSvg } from '../qr/encoderQrSvg';

export const MESSAGE_COPIE_IMPOSSIBLE = 'Copie impossible : sélectionnez le texte et copiez-le à la main.';

/** Clipboard of the page; the older copy command where the asynchronous one is missing. */
export async function copierTexte(texte: string): Promise<boolean> {
  try {
    if (navigator.clipboard?.writeText) {
      await navigator.clipboard.writeText(texte);
      return true;
    }
  } catch {
    // Falls through to the copy command.
  }
  const zone = document.createElement('textarea');
  zone.value = texte;
  zone.setAttribute('readonly', '');
  zone.style.position = 'fixed';
  zone.style.opacity = '0';
  document.body.appendChild(zone);
  zone.select();
  try {
    return document.execCommand('copy');
  } catch {
    return false;
  } finally {
    zone.remove();
  }
}

export function BlocInvitation({
  invitation,
  wifi,
  proprietaire,
  afficherMessage,
}: {
  invitation: Invitation;
  wifi: string;
  proprietaire: string;
  afficherMessage(message: string): void;
}) {
  const texte = messageInvitation(IDENTITE_PRODUIT.nom, invitation, wifi, proprietaire);
  const qr = useMemo(() => encoderQrSvg(invitation.lien_local, 200), [invitation.lien_local]);
  return (
    <section className="zephal-card zephal-bloc-invitation" data-testid="bloc-invitation">
      <div className="zephal-bloc-invitation-texte">
        <p>
          Code d'invitation 15 minutes : <strong data-testid="code-invitation-genere">{invitation.code}</strong>
        </p>
        <p>
          Lien exact :{' '}
          <span className="zephal-lien-invitation" data-testid="lien-invitation-genere">
            {invitation.lien_local}
          </span>
        </p>
        <pre className="zephal-message-invitation">{texte}</pre>
        <div className="zephal-actions">
          <button
            type="button"
            className="zephal-btn"
            onClick={async () => {
              afficherMessage(
                (await copierTexte(invitation.lien_local))
                  ? "Lien d'invitation exact copié dans le presse-papiers."
                  : MESSAGE_COPIE_IMPOSSIBLE,
              );
            }}
          >
            <Icone nom="lien" />
            Copier le lien
          </button>
          <button
            type="button"
            className="zephal-btn"
            onClick={async () => {
              afficherMessage(
                (await copierTexte(texte))
                  ? "Message d'invitation copié dans le presse-papiers."
                  : MESSAGE_COPIE_IMPOSSIBLE,
              );
            }}
          >
            <Icone nom="copier" />
            Copier l'invitation
          </button>
          <button
            type="button"
            className="zephal-btn primaire"
            data-testid="btn-whatsapp-invitation"
            onClick={() =>
              void ouvrirWhatsApp(texte, invitation.telephone_whatsapp.trim() || undefined).then((r) => {
                if (!r.ok) afficherMessage(r.message);
              })
            }
          >
            <Icone nom="whatsapp" />
            Envoyer sur WhatsApp
          </button>
        </div>
      </div>
      <figure className="zephal-qr-invitation">
        <img
          src={qr}
          width={176}
          height={176}
          alt={`QR Code invitation ${invitation.code}`}
          data-testid="qr-invitation-wifi"
        />
        <figcaption>Scanner pour rejoindre</figcaption>
      </figure>
    </section>
  );
}
