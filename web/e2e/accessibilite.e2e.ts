// The axe-core pass: every screen at desktop and phone sizes, in the light and the dark theme, with no
// critical or serious violation. One page load per screen and size; the theme is switched in place.
import { AxeBuilder } from '@axe-core/playwright';
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { preparerApplication } from './outils-application';
import { ouvrirApplication, ouvrirModule } from './outils-modules';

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

describe('axe-core on every screen', () => {
  for (const telephone of [false, true]) {
    it.each(ECRANS)(`${telephone ? '375 × 812' : '1200 × 800'} : %s, light and dark`, async (ecran) => {
      const s = await ouvrirApplication(env.navigateur, env.serveur.url, { telephone });
      const { page } = s;
      try {
        await ouvrir(page, ecran, telephone);
        await page.locator('main .zephal-ecran, main section').first().waitFor();
        const trouvees: string[] = [];
        for (const theme of THEMES) {
          await page.evaluate((t) => document.documentElement.setAttribute('data-theme', t), theme);
          trouvees.push(...(await violations(page)).map((v) => `${theme} · ${v}`));
        }
        expect(trouvees).toEqual([]);
      } finally {
        await page.context().close();
      }
    });
  }
});
