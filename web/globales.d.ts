// Values written into the bundle by the build (vite.config.ts `define`).
declare const __ZEPHAL_VERSION__: string;
