// Exposes a few probes that the harness test calls through page.evaluate.
const sonde = {
  pret: true,
  async chercher(url: string): Promise<string> {
    try {
      const reponse = await fetch(url);
      return `ok ${reponse.status}`;
    } catch {
      return 'echec';
    }
  },
};
(window as unknown as { __sonde: typeof sonde }).__sonde = sonde;
document.getElementById('root')!.textContent = 'Harnais prêt';
