import js from "@eslint/js";
import tseslint from "typescript-eslint";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";

// Screens talk to the service through actions and the session controller only.
const noTransport = { group: ["**/core/transport", "**/core/transport/*"], message: "Screens use core/actions and core/session, never the transport." };
const shellApiOnly = { group: ["**/shell/*"], message: "Import the shell's public API (workspace/shell) only." };
// The shell may use the shared task rules, chips, dates, core and the avatars;
// nothing that plugs into it.
const noFeatures = {
  regex: "^\\.\\./(?!(tasks|chips|dates)(/|$)|\\.\\./(core|admin/avatars|admin/forms)(/|$))",
  message: "The shell imports no feature: plug views and dialogs in at workspace/compose.ts.",
};
const shellFiles = ["apps/web/workspace/shell/**/*.{ts,tsx}"];
const testFiles = ["**/*.test.{ts,tsx}", "**/testing.{ts,tsx}", "**/testing/**", "**/fixture.ts", "**/harness/**"];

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
    files: ["apps/web/workspace/**/*.{ts,tsx}", "apps/web/admin/**/*.{ts,tsx}"],
    rules: { "no-restricted-imports": ["error", { patterns: [noTransport] }] },
  },
  {
    // A feature reaches the workspace screen through the shell's public API; test
    // helpers and fixtures may use the shell's own test helpers.
    files: ["apps/web/workspace/**/*.{ts,tsx}", "apps/web/admin/**/*.{ts,tsx}"],
    ignores: [...shellFiles, ...testFiles],
    rules: { "no-restricted-imports": ["error", { patterns: [noTransport, shellApiOnly] }] },
  },
  {
    // The composition root plugs the views and dialogs into the shell; the shell
    // importing one would make an import circle through useShell.
    files: shellFiles,
    ignores: testFiles,
    rules: { "no-restricted-imports": ["error", { patterns: [noTransport, noFeatures] }] },
  },
  {
    files: ["tests/**/*.{js,mjs,ts}", "scripts/**/*.{js,mjs}", "bench/**/*.{js,mjs}"],
    languageOptions: { globals: { ...globals.node } },
  },
);
