import '@fontsource/inter/latin-400.css';
import '@fontsource/inter/latin-600.css';
import '@fontsource/inter/latin-700.css';
import '@fontsource/inter/latin-800.css';
import './styles.css';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { LimiteErreur } from './app/LimiteErreur';
import { brancherMoteurPdf } from './app/moteur-pdf';
import { Racine } from './app/Racine';
import { hotePresent } from './core/hote';
import { stockageLocal } from './core/stockage';
import { demanderStockagePersistant } from './core/stockage-persistant';

// The desktop windows hold the main device's data: ask the engine to keep it.
if (hotePresent()) void demanderStockagePersistant(navigator.storage, stockageLocal());

brancherMoteurPdf();
createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <LimiteErreur>
      <Racine />
    </LimiteErreur>
  </StrictMode>,
);
