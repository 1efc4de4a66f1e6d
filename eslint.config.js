import js from "@eslint/js";
import tseslint from "typescript-eslint";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";

// Screens talk to the service through actions and the session controller only.
const noTransport = { group: ["**/core/transport", "**/core/transport/*"], message: "Screens use core/actions and core/session, never the transport." };
const shellApiOnly = { group: ["**/shell/*"], message: "Import the shell's public API (workspace/shell) only." };
// The shell may use the shared task rules, chips, dates, core and the shared pieces;
// nothing that plugs into it.
const noFeatures = {
  regex: "^\\.\\./(?!(tasks|chips|dates)(/|$)|\\.\\./(core|shared)(/|$))",
  message: "The shell imports no feature: plug views and dialogs in at workspace/compose.ts.",
};

// The client's layers, lowest first. A module may import its own layer and those below
// it, never one above: what a lower layer needs from a higher one (the sign-in screen for
// the session root, the views for the shell) is handed down by the composition root.
const FEATURES = ["board", "calendar", "timeline", "editor", "preview", "richtext", "reschedule", "notifications"];
const ROOT = "(^|/)(App|main|compose|ComposedWorkspace)$";
const above = (regex, layer) => ({ regex, message: `${layer} imports nothing from a layer above it.` });
const LAYERS = [
  { files: ["apps/web/core/**"], patterns: [above(`(^|/)(shared|workspace|admin)(/|$)|${ROOT}`, "core/")] },
  { files: ["apps/web/shared/**"], patterns: [noTransport, above(`(^|/)(workspace|admin)(/|$)|${ROOT}`, "shared/")] },
  // The screen's frame, and the pieces its views and dialogs share.
  { files: ["apps/web/workspace/shell/**"], patterns: [noTransport, noFeatures, above(`(^|/)admin(/|$)|${ROOT}`, "The shell")] },
  {
    files: ["apps/web/workspace/{tasks,chips,dates}/**"],
    patterns: [noTransport, shellApiOnly, above(`(^|/)admin(/|$)|^\\.\\./(${FEATURES.join("|")})(/|$)|${ROOT}`, "A shared piece of the workspace")],
  },
  // The views and dialogs: only the composition root stands above them.
  { files: [`apps/web/workspace/{${FEATURES.join(",")}}/**`, "apps/web/admin/**"], patterns: [noTransport, shellApiOnly, above(ROOT, "A view or dialog")] },
  // The composition root itself.
  { files: ["apps/web/workspace/*"], patterns: [noTransport, shellApiOnly] },
].map(({ files, patterns }) => ({ files: files.map((folder) => `${folder}.{ts,tsx}`.replace("/**.", "/**/*.")), patterns }));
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
    // Tests, fixtures and the composition root may reach any layer; no screen, the transport.
    files: ["apps/web/workspace/**/*.{ts,tsx}", "apps/web/admin/**/*.{ts,tsx}"],
    rules: { "no-restricted-imports": ["error", { patterns: [noTransport] }] },
  },
  ...LAYERS.map(({ files, patterns }) => ({ files, ignores: testFiles, rules: { "no-restricted-imports": ["error", { patterns }] } })),
  {
    files: ["tests/**/*.{js,mjs,ts}", "scripts/**/*.{js,mjs}", "bench/**/*.{js,mjs}"],
    languageOptions: { globals: { ...globals.node } },
  },
);
