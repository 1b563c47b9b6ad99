/** The current time as ISO 8601 UTC text with milliseconds and a final "Z". */
export function maintenantIso(): string {
  return new Date().toISOString();
}
