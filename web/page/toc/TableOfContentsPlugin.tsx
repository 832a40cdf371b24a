import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import type { LexicalEditor } from "lexical";
import { useEffect, useRef, useState, type CSSProperties } from "react";
import { createPortal } from "react-dom";
import { $headings, $headingsAfter, sameHeadings, type Heading } from "./headings";
import { activeHeading, tocPlacement, type TocPlacement } from "./tocPlacement";
import "./toc.css";

const reducedMotion = () =>
  window.matchMedia?.("(prefers-reduced-motion: reduce)").matches ?? false;

function usePlacement(anchor: HTMLElement): { placement: TocPlacement; style: CSSProperties } {
  const [state, setState] = useState<{ placement: TocPlacement; style: CSSProperties }>({
    placement: { kind: "hidden" },
    style: {},
  });
  useEffect(() => {
    const measure = () => {
      const pane = anchor.closest("[data-pane-id]")?.getBoundingClientRect();
      const right = pane?.right ?? window.innerWidth;
      const placement = tocPlacement(
        window.innerWidth,
        right,
        anchor.getBoundingClientRect().right,
      );
      setState({
        placement,
        style: { top: (pane?.top ?? 0) + 96, right: window.innerWidth - right + 20 },
      });
    };
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(anchor);
    const pane = anchor.closest("[data-pane-id]");
    if (pane) observer.observe(pane);
    window.addEventListener("resize", measure);
    return () => {
      observer.disconnect();
      window.removeEventListener("resize", measure);
    };
  }, [anchor]);
  return state;
}

function useActive(editor: LexicalEditor, headings: readonly Heading[]) {
  const [active, setActive] = useState(-1);
  useEffect(() => {
    let frame = 0;
    const update = () => {
      cancelAnimationFrame(frame);
      frame = requestAnimationFrame(() =>
        setActive(
          activeHeading(
            headings.map(
              (h) => editor.getElementByKey(h.key)?.getBoundingClientRect().top ?? Infinity,
            ),
          ),
        ),
      );
    };
    update();
    window.addEventListener("scroll", update, { capture: true, passive: true });
    return () => {
      cancelAnimationFrame(frame);
      window.removeEventListener("scroll", update, { capture: true });
    };
  }, [editor, headings]);
  return [active, setActive] as const;
}

/** The page's headings beside its text, following the reader's place. */
export function TableOfContentsPlugin({ anchorElem }: { anchorElem: HTMLElement }) {
  const [editor] = useLexicalComposerContext();
  const [headings, setHeadings] = useState<Heading[]>([]);
  const latest = useRef(headings);
  const { placement, style } = usePlacement(anchorElem);
  const [active, setActive] = useActive(editor, headings);

  useEffect(() => {
    const show = (next: readonly Heading[]) => {
      if (!sameHeadings(latest.current, next)) setHeadings((latest.current = [...next]));
    };
    show(editor.getEditorState().read($headings));
    return editor.registerUpdateListener((update) =>
      show(update.editorState.read(() => $headingsAfter(latest.current, update))),
    );
  }, [editor]);

  if (headings.length === 0 || placement.kind === "hidden") return null;
  const open = (index: number) => {
    const heading = headings[index];
    const element = heading && editor.getElementByKey(heading.key);
    element?.scrollIntoView({ block: "start", behavior: reducedMotion() ? "auto" : "smooth" });
    setActive(index);
  };
  return createPortal(
    <nav
      aria-label="Table of contents"
      data-testid="toc"
      data-placement={placement.kind}
      className={`pgw-toc ${placement.kind === "rail" ? "pgw-toc-rail" : ""}`}
      style={{ ...style, ...(placement.kind === "list" ? { width: placement.width } : {}) }}
    >
      {placement.kind === "rail" && (
        <div className="pgw-toc-dashes" aria-hidden>
          {headings.map((h, i) => (
            <span key={h.key} className={`level-${h.level} ${i === active ? "active" : ""}`} />
          ))}
        </div>
      )}
      <ol className="pgw-toc-list">
        {headings.map((h, i) => (
          <li key={h.key} className={`level-${h.level}`}>
            <button
              type="button"
              aria-current={i === active ? "location" : undefined}
              onClick={() => open(i)}
            >
              {h.text || "Untitled heading"}
            </button>
          </li>
        ))}
      </ol>
    </nav>,
    document.body,
  );
}
