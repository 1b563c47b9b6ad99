import { describe, expect, it } from 'vitest';
import { REGLAGES_CONSTRUCTION, siteWebAffichable } from './reglages-construction';

describe('build settings', () => {
  it('the maker site is empty unless the build sets it', () => {
    expect(REGLAGES_CONSTRUCTION.siteWebEditeur).toBe('');
  });

  it.each([
    ['https://www.zephal.cg', 'https://www.zephal.cg'],
    ['', ''],
    ['https://www.zephal.example', ''],
    ['https://example.com/zephal', ''],
    ['http://localhost:8080', ''],
    ['javascript:alert(1)', ''],
    ['www.zephal.cg', ''],
  ])('%j → %j', (adresse, attendu) => {
    expect(siteWebAffichable(adresse)).toBe(attendu);
  });
});
