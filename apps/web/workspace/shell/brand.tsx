import type { SVGProps } from "react";

// The icon set has no brand marks, so the two provider logos are drawn here.
export function GitHubIcon(props: SVGProps<SVGSVGElement>) {
  return (
    <svg viewBox="0 0 16 16" width="16" height="16" fill="currentColor" aria-hidden="true" {...props}>
      <path d="M8 0C3.58 0 0 3.58 0 8a8 8 0 0 0 5.47 7.59c.4.07.55-.17.55-.38l-.01-1.49c-2.01.37-2.53-.49-2.69-.94-.09-.23-.48-.94-.82-1.13-.28-.15-.68-.52-.01-.53.63-.01 1.08.58 1.23.82.72 1.21 1.87.87 2.33.66.07-.52.28-.87.51-1.07-1.78-.2-3.64-.89-3.64-3.95 0-.87.31-1.59.82-2.15-.08-.2-.36-1.02.08-2.12 0 0 .67-.21 2.2.82a7.4 7.4 0 0 1 4 0c1.53-1.04 2.2-.82 2.2-.82.44 1.1.16 1.92.08 2.12.51.56.82 1.27.82 2.15 0 3.07-1.87 3.75-3.65 3.95.29.25.54.73.54 1.48l-.01 2.2c0 .21.15.46.55.38A8 8 0 0 0 16 8c0-4.42-3.58-8-8-8Z" />
    </svg>
  );
}

export function GitLabIcon(props: SVGProps<SVGSVGElement>) {
  return (
    <svg viewBox="0 0 16 16" width="16" height="16" fill="currentColor" aria-hidden="true" {...props}>
      <path d="m15.73 6.34-.02-.06-2.18-5.69a.57.57 0 0 0-1.08.06l-1.47 4.5H5.02L3.55.65A.57.57 0 0 0 2.47.59L.29 6.28l-.02.06a4.05 4.05 0 0 0 1.34 4.68l.01.01.02.01 3.3 2.48 1.64 1.24 1 .75a.67.67 0 0 0 .81 0l1-.75 1.64-1.24 3.33-2.49.01-.01a4.05 4.05 0 0 0 1.36-4.68Z" />
    </svg>
  );
}

export function ProviderIcon({ provider }: { provider: string }) {
  return provider === "github" ? <GitHubIcon /> : <GitLabIcon />;
}
