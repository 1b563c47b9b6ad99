// The axe-core pass: every screen at desktop and phone sizes, in the light and the dark theme, with no
// critical or serious violation. One session per size, going from screen to screen as a user does
// (the home screen first); the theme is switched in place.
import { AxeBuilder } from '@axe-core/playwright';
import { afterAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { preparerApplication } from './outils-application';
import { ouvrirApplication, ouvrirModule, type Session } from './outils-modules';

const env = preparerApplication();

const ECRANS = [
  'accueil',
  'module1',
  'module2',
  'module3',
  'module4',
  'module5',
  'echeances',
  'parametres',
  'equipe',
  'journal',
  'formation',
  'aide',
  'apropos',
];
const THEMES = ['clair', 'sombre'] as const;

async function cliquerSiPresent(page: Page, testId: string): Promise<boolean> {
  const cible = page.getByTestId(testId);
  if ((await cible.count()) === 0 || !(await cible.first().isVisible())) return false;
  await cible.first().click();
  return true;
}

async function ouvrir(page: Page, ecran: string, telephone: boolean) {
  if (ecran === 'accueil') return;
  if (ecran.startsWith('module')) return ouvrirModule(page, ecran);
  if (telephone) {
    await page.getByTestId('bouton-menu-mobile').click();
    if (await cliquerSiPresent(page, `drawer-${ecran}`)) return;
    await page.keyboard.press('Escape');
    await page.getByTestId('btn-nav-plus').click();
    if (await cliquerSiPresent(page, `plus-${ecran}`)) return;
  } else if (
    (await cliquerSiPresent(page, `nav-${ecran}`)) ||
    (ecran === 'parametres' && (await cliquerSiPresent(page, 'bouton-parametres')))
  ) {
    return;
  }
  throw new Error(`Écran introuvable dans la navigation : ${ecran}`);
}

/** Rules that fail the pass whatever their impact: headings that skip a level mislead a screen reader. */
const REGLES_EXIGEES = new Set(['heading-order']);

/** "{rule} ({impact}) : {first target}" for each critical or serious violation, and each required rule's. */
async function violations(page: Page): Promise<string[]> {
  const { violations } = await new AxeBuilder({ page })
    .withTags(['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'best-practice'])
    .analyze();
  return violations
    .filter((v) => v.impact === 'critical' || v.impact === 'serious' || REGLES_EXIGEES.has(v.id))
    .map(
      (v) =>
        `${v.id} (${v.impact}) : ${v.nodes
          .map((n) => n.target.join(' '))
          .slice(0, 3)
          .join(' | ')}`,
    );
}

describe.each([
  ['desktop', false],
  ['phone', true],
] as const)('axe-core on every screen, %s', (_taille, telephone) => {
  // Opened by the first case that runs: the owner's creation waits with expect.poll, which only a test may call.
  let session: Session | undefined;
  afterAll(async () => {
    await session?.contexte.close();
  });

  it.each(ECRANS)(`${telephone ? '375 × 812' : '1200 × 800'} : %s, light and dark`, async (ecran) => {
    session ??= await ouvrirApplication(env.navigateur, env.serveur.url, { telephone });
    const { page } = session;
    await ouvrir(page, ecran, telephone);
    // The screen itself, not the one left behind, before axe reads the page.
    const selecteur =
      ecran === 'accueil'
        ? '[data-testid="accueil"]'
        : ecran.startsWith('module')
          ? `[data-testid="ecran-module"][data-module="${ecran}"]`
          : `[data-testid="ecran-${ecran}"]`;
    await page.locator(`main ${selecteur}`).waitFor();
    const trouvees: string[] = [];
    for (const theme of THEMES) {
      await page.evaluate((t) => document.documentElement.setAttribute('data-theme', t), theme);
      trouvees.push(...(await violations(page)).map((v) => `${theme} · ${v}`));
    }
    expect(trouvees).toEqual([]);
    expect(session.erreurs).toEqual([]);
  });
});
