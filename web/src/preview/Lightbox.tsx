// The full-window preview: one file at a time in the renderer its kind asks
// for, stepping between the files it was opened with, and the actions on the
// shown file. Failed actions report in the toast; nothing here throws.
import { type MouseEvent, type ReactNode, useEffect, useRef, useState } from "react";
import { HAS_DESKTOP_SHELL } from "../api";
import { IconClose, openPreviewTarget, platformWords, revealPath, saveFileAs } from "../ui";
import { DocView } from "./DocView";
import { ImageView } from "./ImageView";
import { JsonView } from "./JsonView";
import { MediaView } from "./MediaView";
import { copyItem } from "./previewActions";
import { badgeText, headerLine, type ItemMeta, type PreviewInput, type PreviewItem, stepIndex } from "./previewItems";
import { TableView } from "./TableView";
import { CodeFile, HtmlView, MarkdownFile, PAGE_WIDTHS, type PageWidth, PdfView } from "./TextViews";
import { EmptyState } from "./viewStates";
import "./preview.css";
import "./lightbox.css";

export const TOAST_MS = 1800;
const CLOSE_MS = 160;
const KEEP_KEYS = new Set(["VIDEO", "AUDIO", "INPUT", "TEXTAREA"]);
const BACKGROUND_CLOSES = new Set(["image", "video", "audio"]);

type Options = { width: PageWidth; source: boolean; raw: boolean };

// A picture inside a shown Markdown file opens in the lightbox in place of the files shown.
type Props = {
  items: PreviewItem[]; start: number; opening: number; onClosed: () => void; openImage: (image: PreviewInput) => void;
};

function Segments<T extends string>({ label, value, options, onChange }: {
  label: string; value: T; options: readonly { id: T; label: string }[]; onChange: (v: T) => void;
}) {
  return (
    <div className="pv-seg" role="group" aria-label={label}>
      {options.map((o) => (
        <button key={o.id} type="button" className={o.id === value ? "on" : undefined} aria-pressed={o.id === value}
          onClick={() => onChange(o.id)}>{o.label}</button>
      ))}
    </div>
  );
}

function Renderer({ item, options, setMeta, openImage }: {
  item: PreviewItem; options: Options; setMeta: (m: ItemMeta) => void; openImage: (image: PreviewInput) => void;
}) {
  switch (item.kind) {
    case "image": return <ImageView item={item} onDims={(dims) => setMeta({ dims })} />;
    case "video":
    case "audio": return <MediaView item={item} onMeta={setMeta} />;
    case "html": return <HtmlView item={item} width={options.width} />;
    case "pdf": return <PdfView item={item} />;
    case "markdown": return <MarkdownFile item={item} source={options.source} openImage={openImage} />;
    case "table": return <TableView item={item} />;
    case "json": return <JsonView item={item} raw={options.raw} />;
    case "code":
    case "text": return <CodeFile item={item} />;
    case "doc": return <DocView item={item} />;
    default: return <EmptyState item={item} text="Tavro can't preview this kind of file yet." />;
  }
}

function viewControl(item: PreviewItem, options: Options, set: (o: Partial<Options>) => void): ReactNode {
  if (item.kind === "html") {
    return <Segments label="Page width" value={options.width} options={PAGE_WIDTHS} onChange={(width) => set({ width })} />;
  }
  if (item.kind === "markdown") {
    return <Segments label="View" value={options.source ? "source" : "rendered"}
      options={[{ id: "rendered", label: "Rendered" }, { id: "source", label: "Source" }]}
      onChange={(v) => set({ source: v === "source" })} />;
  }
  if (item.kind === "json") {
    return <Segments label="View" value={options.raw ? "raw" : "tree"}
      options={[{ id: "tree", label: "Tree" }, { id: "raw", label: "Raw" }]} onChange={(v) => set({ raw: v === "raw" })} />;
  }
  return null;
}

const messageOf = (e: unknown) => (e instanceof Error && e.message ? e.message : "That didn't work.");

export function Lightbox({ items, start, opening, onClosed, openImage }: Props) {
  const [index, setIndex] = useState(start);
  const [meta, setMeta] = useState<ItemMeta>({});
  const [options, setOptions] = useState<Options>({ width: "desktop", source: false, raw: false });
  const [toast, setToast] = useState<{ text: string; n: number } | null>(null);
  const [closing, setClosing] = useState(false);
  const closeButton = useRef<HTMLButtonElement>(null);
  const count = items.length;
  const item = items[Math.min(index, count - 1)];

  // A new opening starts over at its own item. This happens while drawing, not in an effect, so a
  // picture that loads at once cannot have its size wiped by a late reset.
  const [shownOpening, setShownOpening] = useState(opening);
  if (shownOpening !== opening) {
    setShownOpening(opening);
    setIndex(start);
    setMeta({});
  }

  useEffect(() => {
    const before = document.activeElement as HTMLElement | null;
    closeButton.current?.focus();
    return () => before?.focus?.();
  }, []);

  useEffect(() => {
    if (!toast) return;
    const timer = setTimeout(() => setToast(null), TOAST_MS);
    return () => clearTimeout(timer);
  }, [toast]);

  const close = () => {
    if (closing) return;
    if (window.matchMedia?.("(prefers-reduced-motion: reduce)").matches) {
      onClosed();
      return;
    }
    setClosing(true);
    setTimeout(onClosed, CLOSE_MS);
  };
  const step = (by: number) => {
    setIndex((i) => stepIndex(i, by, count));
    setMeta({});
  };

  const latest = useRef({ close, step, count });
  latest.current = { close, step, count };
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      const { close: shut, step: go, count: n } = latest.current;
      if (e.key === "Escape") {
        e.stopPropagation();
        e.preventDefault();
        shut();
        return;
      }
      if ((e.key !== "ArrowLeft" && e.key !== "ArrowRight") || n < 2) return;
      if (KEEP_KEYS.has((e.target as Element | null)?.tagName ?? "")) return;
      e.preventDefault();
      go(e.key === "ArrowLeft" ? -1 : 1);
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, []);

  if (!item) return null;
  const say = (text: string) => setToast({ text, n: (toast?.n ?? 0) + 1 });
  const act = (run: () => Promise<string | null>) => {
    run().then((text) => text && say(text), (e) => say(messageOf(e)));
  };
  const local = !item.remote;
  const html = item.kind === "html" && local;
  const onBackdrop = (e: MouseEvent) => e.target === e.currentTarget && close();
  const onStage = (e: MouseEvent) => e.target === e.currentTarget && BACKGROUND_CLOSES.has(item.kind) && close();

  return (
    <div className={`pv-lb${closing ? " out" : ""}`} role="dialog" aria-modal="true" aria-label={`Preview of ${item.name}`}
      onMouseDown={onBackdrop}>
      <header className="pv-head">
        <span className={`pv-badge k-${item.kind}`}>{badgeText(item)}</span>
        <div className="pv-title">
          <b title={item.path}>{item.name}</b>
          <span className="pv-meta">{headerLine(item, meta, index, count)}</span>
        </div>
        {viewControl(item, options, (o) => setOptions({ ...options, ...o }))}
        <div className="pv-actions">
          <button type="button" className="btn" onClick={() => act(async () => {
            await openPreviewTarget(item.path);
            return item.remote || html ? "Opened in your browser" : "Opened";
          })}>{html ? "Open in browser" : "Open"}</button>
          {local && HAS_DESKTOP_SHELL && (
            <button type="button" className="btn" onClick={() => act(async () => {
              await revealPath(item.path);
              return null;
            })}>{platformWords().reveal}</button>
          )}
          <button type="button" className="btn" onClick={() => act(() => copyItem(item))}>Copy</button>
          {local && HAS_DESKTOP_SHELL && (
            <button type="button" className="btn" onClick={() => act(async () => ((await saveFileAs(item.path)) === null ? null : "Saved a copy"))}>
              Save as
            </button>
          )}
          <button ref={closeButton} type="button" className="pv-close" aria-label="Close preview" onClick={close}>
            <IconClose size={18} />
          </button>
        </div>
      </header>
      <div key={item.path} className={`pv-stage k-${item.kind}`} onMouseDown={onStage}>
        <Renderer item={item} options={options} setMeta={setMeta} openImage={openImage} />
      </div>
      {count > 1 && (
        <>
          <button type="button" className="pv-nav prev" aria-label="Previous file" onClick={() => step(-1)}>‹</button>
          <button type="button" className="pv-nav next" aria-label="Next file" onClick={() => step(1)}>›</button>
        </>
      )}
      <div className="pv-toast" role="status">{toast?.text ?? ""}</div>
    </div>
  );
}
