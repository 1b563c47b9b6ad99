import { createRoot } from 'react-dom/client';

function Application() {
  return <p>Chargement de ZEPHAL Trelmo Pro...</p>;
}

createRoot(document.getElementById('root')!).render(<Application />);
