// Set-up of every unit test file: the credential hash runs a lower iteration
// count, so that tests of accounts, invitations and logins do not spend a second
// or two per hash. One test (security/hachage.test.ts) and the benchmarks keep
// the application's full count.
import { definirIterationsSecret } from './security/hachage';

export const ITERATIONS_TESTS_UNITAIRES = 1_000;

definirIterationsSecret(ITERATIONS_TESTS_UNITAIRES);
