import { $getNodeByKey, HISTORY_PUSH_TAG, type LexicalEditor, type NodeKey } from "lexical";
import { $isTableCellNode, $isTableNode, type TableCellNode, type TableNode } from "@lexical/table";
import { useEffect, useLayoutEffect, useReducer, useRef, useState, type ReactNode } from "react";
import { createPortal } from "react-dom";
import {
  FILTER_OPS_FOR_TYPE,
  filterNeedsValue,
  filterOpLabel,
  type FilterOp,
} from "./typedConstants";
import {
  canAddFilterRule,
  chosenValues,
  filtersOpenedOn,
  movedHighlight,
  newFilterRule,
  pickerRows,
  recoloredOptions,
  renameFromField,
  ruleOnColumn,
} from "./panelRules";
import { restoreValue, type LastValidValues } from "./typedDecoration";
import {
  $addColumnOption,
  $cellTexts,
  $deleteColumnOption,
  $renameColumnOption,
  $setCellTexts,
  $setColumnOptions,
  $setTableFilters,
  $toggleCellTag,
  $typedTableView,
} from "./typedTableModel";
import { cellText, findOption, parseDate, todayIso } from "./typedValues";
import type { TableFilter, TypedColumn } from "./typedView";

/** How long a filter value waits after the last keystroke before it applies. */
export const FILTER_VALUE_DELAY_MS = 300;
const PANEL_WIDTH = 300;

/** Where a panel opens, in viewport pixels. */
export interface PanelAnchor {
  left: number;
  top: number;
  bottom: number;
}

/** The panel open on a typed table. */
export type OpenPanel =
  | {
      kind: "cell";
      tableKey: NodeKey;
      cellKey: NodeKey;
      col: number;
      anchor: PanelAnchor;
      query: string;
    }
  | { kind: "filter"; tableKey: NodeKey; col: number | null; anchor: PanelAnchor }
  | { kind: "options"; tableKey: NodeKey; col: number; anchor: PanelAnchor };

interface PanelProps {
  editor: LexicalEditor;
  panel: OpenPanel;
  lastValid: LastValidValues;
  onClose: (refocus: boolean) => void;
}

function change(editor: LexicalEditor, work: () => void): void {
  editor.update(work, { tag: HISTORY_PUSH_TAG, discrete: true });
}

/** Re-renders on every editor update, so panels show the document as it is. */
function useEditorTick(editor: LexicalEditor): void {
  const [, tick] = useReducer((n: number) => n + 1, 0);
  useEffect(() => editor.registerUpdateListener(() => tick()), [editor]);
}

function $tableOf(key: NodeKey): TableNode | null {
  const node = $getNodeByKey(key);
  return $isTableNode(node) ? node : null;
}

function $cellOf(key: NodeKey): TableCellNode | null {
  const node = $getNodeByKey(key);
  return $isTableCellNode(node) ? node : null;
}

/** The panel frame: placed under its anchor inside the window, closed by Escape or an outside press. */
export function TypedPanel(props: PanelProps) {
  const { editor, panel, onClose } = props;
  useEditorTick(editor);
  const frame = useRef<HTMLDivElement>(null);
  const [placed, setPlaced] = useState<{ left: number; top: number } | null>(null);
  const exists = editor.getEditorState().read(() => $tableOf(panel.tableKey) !== null);

  useLayoutEffect(() => {
    const element = frame.current;
    if (!element) return;
    const height = element.offsetHeight;
    const left = Math.max(8, Math.min(panel.anchor.left, window.innerWidth - PANEL_WIDTH - 8));
    const below = panel.anchor.bottom + 4;
    const top =
      below + height > window.innerHeight - 8 ? Math.max(8, panel.anchor.top - height - 4) : below;
    setPlaced({ left, top });
    element.querySelector<HTMLElement>("[data-autofocus]")?.focus();
  }, [panel.anchor]);

  useEffect(() => {
    const onPress = (event: PointerEvent) => {
      if (!frame.current?.contains(event.target as Node)) onClose(false);
    };
    // Escape closes the panel wherever focus went (a field that lost focus leaves it on the page).
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      event.preventDefault();
      event.stopPropagation();
      onClose(true);
    };
    document.addEventListener("pointerdown", onPress, true);
    document.addEventListener("keydown", onKey, true);
    return () => {
      document.removeEventListener("pointerdown", onPress, true);
      document.removeEventListener("keydown", onKey, true);
    };
  }, [onClose]);

  useEffect(() => {
    if (!exists) onClose(false);
  }, [exists, onClose]);
  if (!exists) return null;

  let body: ReactNode = null;
  if (panel.kind === "cell") body = <CellPanel {...props} panel={panel} />;
  else if (panel.kind === "options") body = <OptionsEditor {...props} panel={panel} />;
  else body = <FilterPanel {...props} panel={panel} />;
  return createPortal(
    <div
      ref={frame}
      className="pgw-menu pgw-tt-panel"
      role="dialog"
      data-testid={`typed-table-${panel.kind}-panel`}
      style={{
        width: PANEL_WIDTH,
        left: placed?.left ?? 0,
        top: placed?.top ?? 0,
        visibility: placed ? "visible" : "hidden",
      }}
    >
      {body}
    </div>,
    document.body,
  );
}

function columnAt(editor: LexicalEditor, tableKey: NodeKey, col: number): TypedColumn | null {
  return editor.getEditorState().read(() => {
    const table = $tableOf(tableKey);
    return table ? ($typedTableView(table).columns[col] ?? null) : null;
  });
}

function CellPanel({
  editor,
  panel,
  lastValid,
  onClose,
}: PanelProps & { panel: Extract<OpenPanel, { kind: "cell" }> }) {
  const column = columnAt(editor, panel.tableKey, panel.col);
  const texts = editor.getEditorState().read(() => {
    const cell = $cellOf(panel.cellKey);
    return cell ? $cellTexts(cell) : null;
  });
  if (!column || !texts) return null;
  const write = (next: string[]) =>
    change(editor, () => {
      const cell = $cellOf(panel.cellKey);
      if (cell) $setCellTexts(cell, next);
    });
  if (column.type === "date") {
    const restore = restoreValue(lastValid, panel.cellKey, "date", texts);
    return (
      <div className="pgw-tt-date">
        <input
          type="date"
          data-autofocus
          aria-label={column.name || "Date"}
          data-testid="typed-table-date-input"
          value={parseDate(cellText(texts)) ?? ""}
          onChange={(event) => write([event.target.value])}
          onKeyDown={(event) => {
            if (event.key === "Enter") {
              event.preventDefault();
              onClose(true);
            }
          }}
        />
        <div className="pgw-tt-row">
          <button
            type="button"
            data-testid="typed-table-date-today"
            onClick={() => write([todayIso()])}
          >
            Today
          </button>
          <button type="button" data-testid="typed-table-date-clear" onClick={() => write([""])}>
            Clear
          </button>
          {restore && (
            <button
              type="button"
              data-testid="typed-table-date-restore"
              title="The last valid value of this cell"
              onClick={() => write([restore])}
            >
              Restore {restore}
            </button>
          )}
        </div>
      </div>
    );
  }
  return (
    <OptionPicker editor={editor} panel={panel} column={column} texts={texts} onClose={onClose} />
  );
}

function OptionPicker({
  editor,
  panel,
  column,
  texts,
  onClose,
}: {
  editor: LexicalEditor;
  panel: Extract<OpenPanel, { kind: "cell" }>;
  column: TypedColumn;
  texts: string[];
  onClose: (refocus: boolean) => void;
}) {
  const [query, setQuery] = useState(panel.query);
  const [highlight, setHighlight] = useState(0);
  useEffect(() => setQuery(panel.query), [panel.query]);
  const multi = column.type === "multiSelect";
  const chosen = chosenValues(column.type, texts);
  const isChosen = (name: string) =>
    chosen.some((value) => value.toLowerCase() === name.toLowerCase());
  const { matches, create } = pickerRows(column.options, query);
  const rows = [...matches.map((option) => option.name), ...(create !== null ? [create] : [])];
  const pick = (name: string) => {
    let close = false;
    change(editor, () => {
      const table = $tableOf(panel.tableKey);
      const cell = $cellOf(panel.cellKey);
      if (!table || !cell) return;
      const stored = $addColumnOption(table, panel.col, name);
      if (!stored) return;
      if (multi) $toggleCellTag(cell, stored);
      else {
        $setCellTexts(cell, [isChosen(stored) ? "" : stored]);
        close = true;
      }
    });
    setQuery("");
    setHighlight(0);
    if (close) onClose(true);
  };
  const remove = (name: string) =>
    change(editor, () => {
      const cell = $cellOf(panel.cellKey);
      if (!cell) return;
      if (multi) $toggleCellTag(cell, name);
      else $setCellTexts(cell, [""]);
    });
  const colorOf = (name: string) => findOption(column.options, name)?.color ?? "gray";
  return (
    <div className="pgw-tt-options">
      {chosen.length > 0 && (
        <div className="pgw-tt-chips">
          {chosen.map((name) => (
            <span key={name} className="pgw-tt-chip" data-pt-color={colorOf(name)}>
              {name}
              <button type="button" aria-label={`Remove ${name}`} onClick={() => remove(name)}>
                ×
              </button>
            </span>
          ))}
        </div>
      )}
      <input
        data-autofocus
        aria-label="Option"
        data-testid="typed-table-option-input"
        placeholder={column.options.length > 0 ? "Find or create an option" : "Type an option"}
        value={query}
        onChange={(event) => {
          setQuery(event.target.value);
          setHighlight(0);
        }}
        onKeyDown={(event) => {
          if (event.key === "ArrowDown") setHighlight((at) => movedHighlight(at, 1, rows.length));
          else if (event.key === "ArrowUp")
            setHighlight((at) => movedHighlight(at, -1, rows.length));
          else if (event.key === "Enter") {
            const row = rows[highlight];
            if (row) pick(row);
            else onClose(true);
          } else if (event.key === "Backspace" && query === "" && multi && chosen.length > 0) {
            remove(chosen[chosen.length - 1]!);
          } else return;
          event.preventDefault();
        }}
      />
      <div role="listbox" aria-label="Options" className="pgw-tt-list">
        {rows.length === 0 && <div className="pgw-tt-empty">No options yet</div>}
        {matches.map((option, index) => (
          <button
            type="button"
            role="option"
            aria-selected={index === highlight}
            key={option.name}
            data-testid={`typed-table-option-${option.name}`}
            onMouseDown={(event) => event.preventDefault()}
            onClick={() => pick(option.name)}
          >
            <span className="pgw-tt-chip" data-pt-color={option.color}>
              {option.name}
            </span>
            {isChosen(option.name) && <span aria-hidden="true">✓</span>}
          </button>
        ))}
        {create !== null && (
          <button
            type="button"
            role="option"
            aria-selected={highlight === matches.length}
            data-testid="typed-table-option-create"
            onMouseDown={(event) => event.preventDefault()}
            onClick={() => pick(create)}
          >
            Create{" "}
            <span className="pgw-tt-chip" data-pt-color="gray">
              {create}
            </span>
          </button>
        )}
      </div>
    </div>
  );
}

function OptionsEditor({
  editor,
  panel,
}: PanelProps & { panel: Extract<OpenPanel, { kind: "options" }> }) {
  const column = columnAt(editor, panel.tableKey, panel.col);
  if (!column) return null;
  const withTable = (work: (table: TableNode) => void) =>
    change(editor, () => {
      const table = $tableOf(panel.tableKey);
      if (table) work(table);
    });
  return (
    <div className="pgw-tt-options-editor">
      <div className="pgw-tt-heading">Options of {column.name || "this column"}</div>
      {column.options.length === 0 && (
        <div className="pgw-tt-empty">No options yet. Click a cell to add one.</div>
      )}
      {column.options.map((option) => (
        <div
          key={option.name}
          className="pgw-tt-row"
          data-testid={`typed-table-edit-option-${option.name}`}
        >
          <button
            type="button"
            className="pgw-tt-swatch"
            data-pt-color={option.color}
            aria-label={`Color: ${option.color}. Change`}
            title="Change color"
            onClick={() =>
              withTable((table) =>
                $setColumnOptions(table, panel.col, recoloredOptions(column.options, option.name)),
              )
            }
          />
          <input
            aria-label="Option name"
            defaultValue={option.name}
            onBlur={(event) => {
              const name = renameFromField(option.name, event.target.value);
              if (name !== null)
                withTable((table) => $renameColumnOption(table, panel.col, option.name, name));
              else event.target.value = option.name;
            }}
            onKeyDown={(event) => {
              if (event.key === "Enter") event.currentTarget.blur();
            }}
          />
          <button
            type="button"
            aria-label={`Delete ${option.name}`}
            onClick={() => withTable((table) => $deleteColumnOption(table, panel.col, option.name))}
          >
            ×
          </button>
        </div>
      ))}
    </div>
  );
}

function FilterPanel({
  editor,
  panel,
}: PanelProps & { panel: Extract<OpenPanel, { kind: "filter" }> }) {
  const view = editor.getEditorState().read(() => {
    const table = $tableOf(panel.tableKey);
    return table ? $typedTableView(table) : null;
  });
  const seeded = useRef(false);
  const setFilters = (filters: TableFilter[]) =>
    change(editor, () => {
      const table = $tableOf(panel.tableKey);
      if (table) $setTableFilters(table, filters);
    });
  useEffect(() => {
    if (seeded.current || !view || panel.col === null) return;
    seeded.current = true;
    const column = view.columns[panel.col];
    if (!column) return;
    const opened = filtersOpenedOn(view.filters, column);
    if (opened !== view.filters) setFilters([...opened]);
  });
  if (!view) return null;
  const { columns, filters } = view;
  const update = (index: number, next: TableFilter) =>
    setFilters(filters.map((filter, at) => (at === index ? next : filter)));
  return (
    <div className="pgw-tt-filter">
      <div className="pgw-tt-heading">Show rows where</div>
      {filters.map((filter, index) => {
        const column = columns.find((entry) => entry.id === filter.col)!;
        return (
          <div key={index} className="pgw-tt-rule" data-testid="typed-table-filter-rule">
            <select
              aria-label="Column"
              value={filter.col}
              onChange={(event) => {
                const next = columns.find((entry) => entry.id === event.target.value);
                if (next) update(index, ruleOnColumn(filter, next));
              }}
            >
              {columns.map((entry, at) => (
                <option key={entry.id} value={entry.id}>
                  {entry.name || `Column ${at + 1}`}
                </option>
              ))}
            </select>
            <select
              aria-label="Rule"
              data-testid="typed-table-filter-op"
              value={filter.op}
              onChange={(event) => update(index, { ...filter, op: event.target.value as FilterOp })}
            >
              {FILTER_OPS_FOR_TYPE[column.type].map((op) => (
                <option key={op} value={op}>
                  {filterOpLabel(op, column.type)}
                </option>
              ))}
            </select>
            {filterNeedsValue(filter.op) && (
              <FilterValue
                column={column}
                value={filter.value}
                onChange={(value) => update(index, { ...filter, value })}
              />
            )}
            <button
              type="button"
              aria-label="Remove rule"
              data-testid="typed-table-filter-remove"
              onClick={() => setFilters(filters.filter((_, at) => at !== index))}
            >
              ×
            </button>
          </div>
        );
      })}
      <div className="pgw-tt-row">
        {canAddFilterRule(filters) && (
          <button
            type="button"
            data-testid="typed-table-filter-add"
            onClick={() => {
              const column = columns[panel.col ?? 0] ?? columns[0];
              if (column) setFilters([...filters, newFilterRule(column)]);
            }}
          >
            Add a rule
          </button>
        )}
        {filters.length > 0 && (
          <button type="button" onClick={() => setFilters([])}>
            Clear all
          </button>
        )}
      </div>
    </div>
  );
}

function FilterValue({
  column,
  value,
  onChange,
}: {
  column: TypedColumn;
  value: string;
  onChange: (value: string) => void;
}) {
  const [draft, setDraft] = useState(value);
  const timer = useRef<number | undefined>(undefined);
  useEffect(() => () => window.clearTimeout(timer.current), []);
  // The field shows the rule's own value whenever that changes under it: another rule took this
  // row after a removal, the column changed, or another device edited the rule.
  useEffect(() => setDraft(value), [value]);
  if (column.type === "select" || column.type === "multiSelect") {
    return (
      <select
        aria-label="Value"
        data-testid="typed-table-filter-value"
        value={value}
        onChange={(event) => onChange(event.target.value)}
      >
        <option value="">Any</option>
        {column.options.map((option) => (
          <option key={option.name} value={option.name}>
            {option.name}
          </option>
        ))}
      </select>
    );
  }
  const apply = (next: string) => {
    window.clearTimeout(timer.current);
    if (next !== value) onChange(next);
  };
  return (
    <input
      aria-label="Value"
      data-testid="typed-table-filter-value"
      data-autofocus
      type={column.type === "date" ? "date" : "text"}
      inputMode={column.type === "number" ? "decimal" : undefined}
      value={draft}
      onChange={(event) => {
        const next = event.target.value;
        setDraft(next);
        window.clearTimeout(timer.current);
        timer.current = window.setTimeout(() => apply(next), FILTER_VALUE_DELAY_MS);
      }}
      onBlur={() => apply(draft)}
    />
  );
}
