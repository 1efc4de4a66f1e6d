import { BrandMark } from "./BrandMark";

interface Props {
  /** The failure to show with "Retry"; null while the workspace is still loading. */
  message: string | null;
  onRetry: () => void;
  /** The button's label; "Retry" unless the way back is another. */
  retryLabel?: string;
}

export function HoldingScreen({ message, onRetry, retryLabel = "Retry" }: Props) {
  return (
    <main className="auth">
      <section className="auth-card auth-holding">
        <BrandMark />
        {message === null ? (
          <p role="status">Opening workspace…</p>
        ) : (
          <>
            <p role="alert" className="auth-alert">
              {message}
            </p>
            <button type="button" className="auth-primary" onClick={onRetry}>
              {retryLabel}
            </button>
          </>
        )}
      </section>
    </main>
  );
}
