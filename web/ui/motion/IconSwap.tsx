import type { ReactNode } from "react";

const layer = "pgw-icon-swap absolute inset-0 flex items-center justify-center";

/** Two icons in one box, cross-fading between them. */
export function IconSwap({
  showSecond,
  first,
  second,
  size,
}: {
  showSecond: boolean;
  first: ReactNode;
  second: ReactNode;
  size: number;
}) {
  const shown = { opacity: 1, transform: "scale(1)" };
  const hidden = { opacity: 0, transform: "scale(0.85)" };
  return (
    <span className="relative inline-block" style={{ width: size, height: size }}>
      <span className={layer} style={showSecond ? hidden : shown} aria-hidden={showSecond}>
        {first}
      </span>
      <span className={layer} style={showSecond ? shown : hidden} aria-hidden={!showSecond}>
        {second}
      </span>
    </span>
  );
}
