import {
  Children,
  useCallback,
  useContext,
  useId,
  type InputHTMLAttributes,
  type ReactNode,
} from "react";
import { cn } from "../../ui/kit/cn";
import { SETTINGS_ROWS } from "../window/settingsTable";
import { sectionOf } from "../window/settingsSearch";
import type { SettingsSectionId } from "../window/settingsTable";
import { RowRegistryContext } from "./settingsContexts";

export function SectionHeader({ section }: { section: SettingsSectionId }) {
  const { title, subtitle } = sectionOf(section);
  return (
    <header className="mb-5">
      <h2 className="text-xl font-semibold text-foreground">{title}</h2>
      <p className="mt-1 text-sm text-muted-foreground">{subtitle}</p>
    </header>
  );
}

export function Group({
  title,
  danger,
  children,
  testId,
}: {
  title?: string;
  danger?: boolean;
  children: ReactNode;
  testId?: string;
}) {
  const items = Children.toArray(children).filter(Boolean);
  if (items.length === 0) return null;
  return (
    <section className="mb-6" data-testid={testId}>
      {title && (
        <h3
          className={cn(
            "mb-2 text-xs font-semibold uppercase tracking-wide",
            danger ? "text-destructive" : "text-muted-foreground",
          )}
        >
          {title}
        </h3>
      )}
      <div className="divide-y divide-border rounded-lg border border-border bg-card">{items}</div>
    </section>
  );
}

export function Description({ children }: { children: ReactNode }) {
  return <p className="mt-0.5 text-xs text-muted-foreground">{children}</p>;
}

export function ValueText({ children }: { children: ReactNode }) {
  return <span className="text-sm text-muted-foreground">{children}</span>;
}

export interface RowProps {
  id?: string;
  label?: ReactNode;
  description?: ReactNode;
  danger?: boolean;
  /** Controls go under the text on a compact window. */
  wide?: boolean;
  /** Controls always go under the text. */
  stack?: boolean;
  leading?: ReactNode;
  children?: ReactNode;
}

/** A setting: its text on the left, its controls on the right (or below). */
export function Row({ id, label, description, danger, wide, stack, leading, children }: RowProps) {
  const registry = useContext(RowRegistryContext);
  const tableRow = id ? SETTINGS_ROWS.find((row) => row.id === id) : undefined;
  const register = useCallback(
    (element: HTMLElement | null) => {
      if (id) registry.register(id, element);
    },
    // Registration follows the row's id only; the registry object is stable for a window.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [id],
  );
  const stacked = stack || (wide && registry.compact);
  const shownLabel = label ?? tableRow?.label;
  const shownDescription = description ?? tableRow?.description;
  return (
    <div
      ref={register}
      data-testid={id ? `settings-row-${id}` : undefined}
      data-highlighted={id && registry.highlighted === id ? "true" : undefined}
      className={cn(
        "flex gap-3 px-4 py-3 transition-colors duration-300",
        stacked ? "flex-col" : "items-center",
        id && registry.highlighted === id && "bg-accent",
      )}
    >
      <div className="flex min-w-0 flex-1 items-center gap-3">
        {leading}
        <div className="min-w-0 flex-1">
          {shownLabel && (
            <div
              className={cn("text-sm font-medium", danger ? "text-destructive" : "text-foreground")}
            >
              {shownLabel}
            </div>
          )}
          {shownDescription && <Description>{shownDescription}</Description>}
        </div>
      </div>
      {children && (
        <div className={cn("flex shrink-0 items-center gap-2", stacked && "w-full flex-wrap")}>
          {children}
        </div>
      )}
    </div>
  );
}

export function SettingsButton({
  label,
  onPress,
  variant = "outline",
  disabled,
  icon,
  ariaLabel,
}: {
  label: string;
  onPress: () => void;
  variant?: "outline" | "primary" | "danger";
  disabled?: boolean;
  icon?: ReactNode;
  ariaLabel?: string;
}) {
  return (
    <button
      type="button"
      onClick={onPress}
      disabled={disabled}
      aria-label={ariaLabel}
      className={cn(
        "inline-flex h-8 items-center gap-1.5 whitespace-nowrap rounded-md px-3 text-sm font-medium outline-none transition-colors focus-visible:ring-[3px] focus-visible:ring-ring/50 disabled:pointer-events-none disabled:opacity-50",
        variant === "outline" &&
          "border border-border bg-background text-foreground hover:bg-accent",
        variant === "primary" && "bg-primary text-primary-foreground hover:bg-primary/90",
        variant === "danger" && "bg-destructive text-white hover:bg-destructive/90",
      )}
    >
      {icon}
      {label}
    </button>
  );
}

export interface SegmentOption<T extends string> {
  value: T;
  label: string;
}

/** Equal-width choices of which one is chosen. */
export function Segmented<T extends string>({
  options,
  value,
  onChange,
  label,
  className,
}: {
  options: readonly SegmentOption<T>[];
  value: T;
  onChange: (value: T) => void;
  label: string;
  className?: string;
}) {
  const name = useId();
  return (
    <div
      role="radiogroup"
      aria-label={label}
      className={cn("inline-flex rounded-md bg-muted p-0.5", className)}
    >
      {options.map((option) => (
        <label
          key={option.value}
          className={cn(
            "flex-1 cursor-pointer whitespace-nowrap rounded px-3 py-1 text-center text-sm transition-colors has-[:focus-visible]:ring-[3px] has-[:focus-visible]:ring-ring/50",
            option.value === value
              ? "bg-background font-medium text-foreground shadow-sm"
              : "text-muted-foreground hover:text-foreground",
          )}
        >
          <input
            type="radio"
            className="sr-only"
            name={name}
            value={option.value}
            checked={option.value === value}
            onChange={() => onChange(option.value)}
          />
          {option.label}
        </label>
      ))}
    </div>
  );
}

export function Badge({ text }: { text: string }) {
  return (
    <span className="rounded-full bg-muted px-2 py-0.5 text-[11px] font-medium text-muted-foreground">
      {text}
    </span>
  );
}

export function SettingsInput({ className, ...props }: InputHTMLAttributes<HTMLInputElement>) {
  const { compact } = useContext(RowRegistryContext);
  return (
    <input
      className={cn(
        "h-8 rounded-md border border-input bg-background px-2.5 text-sm text-foreground outline-none placeholder:text-muted-foreground focus-visible:ring-[3px] focus-visible:ring-ring/50 disabled:opacity-50",
        compact ? "w-full" : "w-60",
        className,
      )}
      {...props}
    />
  );
}

/** The first letter of a trimmed name in a circle, or "?". */
export function avatarLetter(name: string | null | undefined): string {
  const first = [...(name ?? "").trim()][0];
  return first ? first.toUpperCase() : "?";
}

export function Avatar({ name, size = 40, dim }: { name: string; size?: number; dim?: boolean }) {
  return (
    <span
      aria-hidden
      style={{ width: size, height: size, fontSize: size * 0.42 }}
      className={cn(
        "inline-flex shrink-0 items-center justify-center rounded-full bg-primary/15 font-semibold text-primary",
        dim && "opacity-50",
      )}
    >
      {avatarLetter(name)}
    </span>
  );
}
