import brandMark from "../assets/brand-mark.png";
import { roundHalfUp } from "../roundHalfUp";
import { cn } from "./cn";

/** The corner radius of the logo at a size. */
export function brandMarkRadius(size: number): number {
  return roundHalfUp(0.225 * size);
}

/** The product logo with rounded corners; outlined faintly in the dark scheme. */
export function BrandMark({ size = 40, className }: { size?: number; className?: string }) {
  return (
    <img
      src={brandMark}
      role="img"
      alt="Pagewell"
      aria-label="Pagewell"
      width={size}
      height={size}
      style={{ width: size, height: size, borderRadius: brandMarkRadius(size) }}
      className={cn(
        "shrink-0 overflow-hidden object-contain dark:border dark:border-white/15",
        className,
      )}
    />
  );
}
