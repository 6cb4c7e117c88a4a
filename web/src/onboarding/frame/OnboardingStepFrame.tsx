// The frame of every onboarding screen: back, kicker, title, sub-line, the
// content in a column and a footer row aligned right.
import type { ReactNode } from "react";

type Props = {
  back?: () => void;
  kicker?: ReactNode;
  title?: ReactNode;
  sub?: ReactNode;
  wide?: boolean;
  width?: number;
  stickyFooter?: boolean;
  footer?: ReactNode;
  children?: ReactNode;
};

export function OnboardingStepFrame({ back, kicker, title, sub, wide, width, stickyFooter, footer, children }: Props) {
  const maxWidth = width ?? (wide ? 720 : 520);
  return (
    <section className="ob-frame" style={{ width: maxWidth }}>
      {back && (
        <button type="button" className="btn btn-link ob-back" onClick={back}>← Back</button>
      )}
      {kicker && <p className="ob-kicker">{kicker}</p>}
      {title && <h1 className="ob-title">{title}</h1>}
      {sub && <p className="ob-sub muted">{sub}</p>}
      <div className="ob-content">{children}</div>
      {footer && <footer className={stickyFooter ? "ob-footer ob-footer-sticky" : "ob-footer"}>{footer}</footer>}
    </section>
  );
}
