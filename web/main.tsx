import '@fontsource/inter/latin-400.css';
import '@fontsource/inter/latin-600.css';
import '@fontsource/inter/latin-700.css';
import '@fontsource/inter/latin-800.css';
import './styles.css';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { LimiteErreur } from './app/LimiteErreur';
import { Racine } from './app/Racine';

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <LimiteErreur>
      <Racine />
    </LimiteErreur>
  </StrictMode>,
);
