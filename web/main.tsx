import '@fontsource/inter/latin-400.css';
import '@fontsource/inter/latin-600.css';
import '@fontsource/inter/latin-700.css';
import '@fontsource/inter/latin-800.css';
import './styles.css';
import { StrictMode, useEffect, useState } from 'react';
import { createRoot } from 'react-dom/client';
import { IDENTITE_PRODUIT, IMAGES_PRODUIT } from './core/identite';

// Placeholder home until the shell (core/shell/) takes over the root.
function AccueilProvisoire() {
  return (
    <main style={{ maxWidth: 720, margin: '0 auto', padding: 16 }} data-testid="accueil">
      <header style={{ display: 'flex', alignItems: 'center', gap: 12, marginBottom: 16 }}>
        <img
          src={IMAGES_PRODUIT.iconeApplication}
          alt={`Logo VUV ${IDENTITE_PRODUIT.nom}`}
          width={44}
          height={44}
          data-testid="logo-app-vuv"
        />
        <h1 style={{ fontSize: 22, margin: 0 }} data-testid="titre-app-header">
          {IDENTITE_PRODUIT.nom}
        </h1>
      </header>
      <section className="zephal-card">
        <p style={{ marginTop: 0 }}>{IDENTITE_PRODUIT.finalite}</p>
        <p className="zephal-muted" style={{ marginBottom: 0 }}>
          Version {IDENTITE_PRODUIT.version}
        </p>
      </section>
    </main>
  );
}

function Application() {
  const [pret, setPret] = useState(false);
  useEffect(() => {
    setPret(true);
  }, []);
  if (!pret) return <p className="zephal-chargement">Chargement de {IDENTITE_PRODUIT.nom}...</p>;
  return <AccueilProvisoire />;
}

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <Application />
  </StrictMode>,
);
