// The durable copy's messages: a persistent warning while it cannot be written,
// and a one-time notice after a damaged copy was rebuilt.
import type { MessagesCopie } from './useCopieDurable';

export function BandeauCopie({ messages }: { messages: MessagesCopie }) {
  return (
    <>
      {messages.avertissement && (
        <div className="zephal-banniere-copie" role="alert" data-testid="avertissement-copie">
          {messages.avertissement}
        </div>
      )}
      {messages.information && (
        <div className="zephal-banniere-copie zephal-banniere-copie-info" role="status" data-testid="information-copie">
          <span>{messages.information}</span>
          <button type="button" className="zephal-btn" onClick={messages.fermerInformation}>
            Fermer
          </button>
        </div>
      )}
    </>
  );
}
