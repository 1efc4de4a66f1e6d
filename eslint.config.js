import js from "@eslint/js";
import tseslint from "typescript-eslint";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";

export default tseslint.config(
  { ignores: ["**/dist/**", "node_modules/**", "build/**", "build-*/**"] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    files: ["apps/web/**/*.{ts,tsx}"],
    languageOptions: { globals: { ...globals.browser } },
    plugins: { "react-hooks": reactHooks },
    rules: {
      ...reactHooks.configs.recommended.rules,
    },
  },
  {
    // Screens talk to the service through actions and the session controller only.
    files: ["apps/web/workspace/**/*.{ts,tsx}", "apps/web/admin/**/*.{ts,tsx}"],
    rules: {
      "no-restricted-imports": [
        "error",
        { patterns: [{ group: ["**/core/transport", "**/core/transport/*"], message: "Screens use core/actions and core/session, never the transport." }] },
      ],
    },
  },
  {
    files: ["tests/**/*.{js,mjs,ts}", "scripts/**/*.{js,mjs}", "bench/**/*.{js,mjs}"],
    languageOptions: { globals: { ...globals.node } },
  },
);
