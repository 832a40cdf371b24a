/** The small on/off switch drawn at the end of a toggle row; the row itself takes the press. */
export function MiniSwitch({ on }: { on: boolean }) {
  return (
    <span aria-hidden className="pgw-mini-switch" data-on={on ? "true" : "false"}>
      <span className="pgw-mini-switch-knob" />
    </span>
  );
}
