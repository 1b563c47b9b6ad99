// Values this user saved that another side's save replaced: said until dismissed.
export function AvisRemplacements({ avis, effacer }: { avis: readonly string[]; effacer(): void }) {
  if (avis.length === 0) return null;
  return (
    <div className="zephal-avis-wifi" data-testid="avis-champs-remplaces" role="status">
      {avis.map((a, i) => (
        <p key={i}>{a}</p>
      ))}
      <button type="button" className="zephal-btn" onClick={effacer}>
        Compris
      </button>
    </div>
  );
}
