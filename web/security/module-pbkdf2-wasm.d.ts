// The compiled pbkdf2.c, as base64 text (see pbkdf2-wasm.plugin.ts).
declare module 'virtual:pbkdf2-wasm' {
  const octetsBase64: string;
  export default octetsBase64;
}
