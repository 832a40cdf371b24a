import { ArrowDown, ArrowUp } from "lucide-react";
import { useEffect, useRef, useState, type ReactNode } from "react";
import { useColorScheme } from "../ui/theme/colorScheme";
import { changeOf, dayLabel, formatCount, niceMax } from "./format";

/** The colours of the admin charts in the current scheme. */
export function useChartColors() {
  const scheme = useColorScheme();
  // The tokens switch with the scheme; reading the scheme re-renders charts when it changes.
  return {
    scheme,
    bar: "hsl(var(--chart-2))",
    activeBar: "hsl(var(--foreground))",
    grid: "hsl(var(--border))",
    track: "hsl(var(--muted))",
  };
}

/** A titled box of the dashboard. */
export function Panel({
  title,
  right,
  children,
  id,
}: {
  title: string;
  right?: ReactNode;
  children: ReactNode;
  id?: string;
}) {
  return (
    <section
      id={id}
      aria-label={title}
      className="flex min-w-0 flex-col gap-3 rounded-lg border border-border bg-card p-4"
    >
      <header className="flex flex-wrap items-baseline justify-between gap-2">
        <h3 className="text-sm font-semibold text-foreground">{title}</h3>
        {right && <div className="text-xs text-muted-foreground">{right}</div>}
      </header>
      {children}
    </section>
  );
}

/** A headline number with its change against the period before. */
export function KpiTile({
  label,
  value,
  current,
  previous,
  sub,
}: {
  label: string;
  value: string;
  current: number;
  previous: number;
  sub: string;
}) {
  const change = changeOf(current, previous);
  const Arrow =
    change?.direction === "up" ? ArrowUp : change?.direction === "down" ? ArrowDown : null;
  const tone =
    change?.direction === "up"
      ? "text-green-600 dark:text-green-400"
      : change?.direction === "down"
        ? "text-red-600 dark:text-red-400"
        : "text-muted-foreground";
  return (
    <div
      className="flex min-w-0 flex-col gap-1 rounded-lg border border-border bg-card p-4"
      data-testid="kpi-tile"
    >
      <span className="text-xs text-muted-foreground">{label}</span>
      <div className="flex items-baseline gap-2">
        <span className="text-2xl font-semibold tabular-nums text-foreground">{value}</span>
        {change && (
          <span className={`flex items-center text-xs font-medium ${tone}`}>
            {Arrow && <Arrow size={12} aria-hidden />}
            {change.label}
          </span>
        )}
      </div>
      <span className="truncate text-xs text-muted-foreground">{sub}</span>
    </div>
  );
}

const AXIS = 44;

/** A scale mark; half of a top of 1 reads "0.5", not a rounded "1". */
function axisLabel(value: number, format: (n: number) => string): string {
  return Number.isInteger(value) ? format(value) : String(value);
}

function useElementWidth(initial: number) {
  const ref = useRef<HTMLDivElement>(null);
  const [width, setWidth] = useState(initial);
  useEffect(() => {
    const element = ref.current;
    if (!element || typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(() => setWidth(Math.max(AXIS + 40, element.clientWidth)));
    observer.observe(element);
    return () => observer.disconnect();
  }, []);
  return [ref, width] as const;
}
const HEIGHT = 120;

/** One bar per day under a scale from 0 to a round top, with a readout of the hovered day. */
export function DayChart({
  days,
  values,
  format = formatCount,
}: {
  days: readonly string[];
  values: readonly number[];
  format?: (n: number) => string;
}) {
  const colors = useChartColors();
  const [box, width] = useElementWidth(320);
  const [active, setActive] = useState<number | null>(null);
  const top = niceMax(Math.max(0, ...values));
  const slot = (width - AXIS) / Math.max(1, days.length);
  const gap = slot > 6 ? Math.min(2, slot / 4) : 0.5;
  const rounded = slot > 8 ? 2 : 0;
  const total = values.reduce((sum, value) => sum + value, 0);
  const readout =
    active === null
      ? `Total ${format(total)}`
      : `${dayLabel(days[active] ?? "")}: ${format(values[active] ?? 0)}`;
  const middle = days.length > 2 ? days[Math.floor((days.length - 1) / 2)] : undefined;
  return (
    <div ref={box} className="flex min-w-0 flex-col gap-1">
      <div className="text-xs tabular-nums text-muted-foreground" aria-live="polite">
        {readout}
      </div>
      <svg
        width={width}
        height={HEIGHT}
        role="img"
        aria-label={readout}
        className="overflow-visible"
      >
        {[0, 0.5, 1].map((fraction) => {
          const y = HEIGHT - fraction * (HEIGHT - 8);
          return (
            <line
              key={fraction}
              x1={AXIS}
              x2={width}
              y1={y}
              y2={y}
              stroke={colors.grid}
              strokeWidth={1}
            />
          );
        })}
        {[0.5, 1].map((fraction) => (
          <text
            key={fraction}
            x={AXIS - 6}
            y={HEIGHT - fraction * (HEIGHT - 8) + 4}
            textAnchor="end"
            fontSize={10}
            fill="currentColor"
            className="text-muted-foreground"
          >
            {axisLabel(top * fraction, format)}
          </text>
        ))}
        {values.map((value, index) => {
          const height = (value / top) * (HEIGHT - 8);
          return (
            <rect
              key={days[index] ?? index}
              x={AXIS + index * slot + gap / 2}
              y={HEIGHT - height}
              width={Math.max(0.5, slot - gap)}
              height={Math.max(0, height)}
              rx={rounded}
              fill={active === index ? colors.activeBar : colors.bar}
              onMouseEnter={() => setActive(index)}
              onMouseLeave={() => setActive(null)}
              onPointerDown={() => setActive((current) => (current === index ? null : index))}
            />
          );
        })}
      </svg>
      <div
        className="flex justify-between text-[10px] text-muted-foreground"
        style={{ paddingLeft: AXIS }}
      >
        <span>{dayLabel(days[0] ?? "")}</span>
        {middle && <span>{dayLabel(middle)}</span>}
        {days.length > 1 && <span>{dayLabel(days[days.length - 1] ?? "")}</span>}
      </div>
    </div>
  );
}

/** One row of a `BarList`. */
export interface BarRow {
  key: string;
  label: string;
  value: number;
  text: string;
}

/** Labelled bars as long as each value's share of the largest. */
export function BarList({
  rows,
  empty = "No data yet.",
}: {
  rows: readonly BarRow[];
  empty?: string;
}) {
  const colors = useChartColors();
  if (rows.length === 0) return <p className="text-sm text-muted-foreground">{empty}</p>;
  const largest = Math.max(0, ...rows.map((row) => row.value));
  return (
    <ul className="flex flex-col gap-2">
      {rows.map((row) => {
        const share = largest > 0 && row.value > 0 ? Math.max(1, (row.value / largest) * 100) : 0;
        return (
          <li key={row.key} className="flex flex-col gap-1">
            <div className="flex justify-between gap-2 text-sm">
              <span className="truncate text-foreground">{row.label}</span>
              <span className="shrink-0 tabular-nums text-muted-foreground">{row.text}</span>
            </div>
            <div className="h-1.5 rounded-full" style={{ background: colors.track }}>
              {share > 0 && (
                <div
                  className="h-full rounded-full"
                  style={{ width: `${share}%`, background: colors.bar }}
                />
              )}
            </div>
          </li>
        );
      })}
    </ul>
  );
}

/** Rows of a label and its value. */
export function Counters({ rows }: { rows: readonly [string, string][] }) {
  return (
    <dl className="flex flex-col gap-1.5 text-sm">
      {rows.map(([label, value]) => (
        <div key={label} className="flex justify-between gap-3">
          <dt className="text-muted-foreground">{label}</dt>
          <dd className="text-right tabular-nums text-foreground">{value}</dd>
        </div>
      ))}
    </dl>
  );
}

/** A section's data dimmed while it reloads, its failure, or a spinner before the first answer. */
export function SectionBody<T>({
  state,
  children,
}: {
  state: { data: T | null; error: boolean; loading: boolean };
  children: (data: T) => ReactNode;
}) {
  if (state.error && !state.data) {
    return <p className="text-sm text-muted-foreground">Could not load these numbers.</p>;
  }
  if (!state.data) {
    return (
      <div
        className="h-16 animate-pulse rounded bg-muted"
        role="progressbar"
        aria-label="Loading"
      />
    );
  }
  return (
    <div className={state.loading ? "opacity-60" : undefined}>
      {state.error && (
        <p className="mb-2 text-sm text-muted-foreground">Could not load these numbers.</p>
      )}
      {children(state.data)}
    </div>
  );
}
