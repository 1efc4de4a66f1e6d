/// <reference types="vite/client" />

interface ImportMetaEnv {
  /** HTTPS origin of the device API, fixed when the client is built. */
  readonly VITE_DEVICE_API_ORIGIN?: string;
}

interface ImportMeta {
  readonly env: ImportMetaEnv;
}
