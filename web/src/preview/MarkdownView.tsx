// The Markdown view of bot replies and of Markdown files: long answers fold,
// code blocks get a bar with Copy and Expand, pictures resolve against the
// folder and open where the caller says, tables scroll, platform names read as
// pills and "heads up" quotes stand out.
import { Children, isValidElement, type ReactNode, useMemo, useState } from "react";
import type { Components } from "react-markdown";
import { NoteMarkdown } from "../notes/editor/NoteMarkdown";
import { fileKind } from "../ui";
import { CodeView } from "./CodeView";
import type { PreviewInput } from "./previewItems";
import { foldText, isCallout, pillClass, platformNames, readingMinutes, resolveSrc } from "./markdownParts";
import "./preview.css";

export { resolveSrc } from "./markdownParts";

export const CODE_FOLD_LINES = 14;
const COPIED_MS = 1400;

export function PlatformPills({ names }: { names: string[] }) {
  return (
    <span className="pv-pills">
      {names.map((n) => <span key={n} className={`pv-pill p-${pillClass(n)}`}>{n}</span>)}
    </span>
  );
}

function textOf(node: ReactNode): string {
  if (typeof node === "string" || typeof node === "number") return String(node);
  if (Array.isArray(node)) return node.map(textOf).join("");
  if (isValidElement(node)) return textOf((node.props as { children?: ReactNode }).children);
  return "";
}

function CodeBlock({ code, lang }: { code: string; lang: string | null }) {
  const lines = code.replace(/\n$/, "").split("\n").length;
  const long = lines > CODE_FOLD_LINES;
  const [open, setOpen] = useState(!long);
  const [copied, setCopied] = useState(false);
  const copy = () => {
    navigator.clipboard?.writeText(code).then(() => {
      setCopied(true);
      setTimeout(() => setCopied(false), COPIED_MS);
    }, () => {});
  };
  return (
    <div className={`pv-pre${open ? "" : " clipped"}`}>
      <div className="pv-pre-bar">
        <span>{lang ?? "text"}</span>
        {long && <button type="button" onClick={() => setOpen(!open)}>{open ? "Collapse" : "Expand"}</button>}
        <button type="button" aria-label="Copy code" onClick={copy}>{copied ? "Copied" : "Copy"}</button>
      </div>
      <CodeView code={code} lang={lang} />
      {!open && <button type="button" className="pv-pre-more" onClick={() => setOpen(true)}>Show all {lines} lines</button>}
    </div>
  );
}

function components(base: string | null, openImage: (image: PreviewInput) => void): Components {
  return {
    pre: ({ children }) => {
      const child = Children.toArray(children)[0];
      const props = isValidElement(child) ? (child.props as { className?: string; children?: ReactNode }) : {};
      const lang = /language-([\w+#-]+)/.exec(props.className ?? "")?.[1] ?? null;
      return <CodeBlock code={textOf(props.children)} lang={lang} />;
    },
    img: ({ src, alt, title }) => {
      const source = typeof src === "string" ? src : "";
      const found = resolveSrc(source, base);
      if (!found) return <span className="pv-img-missing">{alt || source}</span>;
      const name = found.path.split("/").pop() ?? found.path;
      const kind = fileKind(name) === "other" ? "image" : fileKind(name);
      return (
        <button type="button" className="pv-md-img" title={title || alt || name}
          onClick={() => openImage({ path: found.path, url: found.url, name, kind, remote: found.remote })}>
          <img src={found.url} alt={alt ?? ""} loading="lazy" decoding="async" />
        </button>
      );
    },
    table: ({ children }) => <div className="pv-md-table"><table>{children}</table></div>,
    td: ({ children }) => {
      const names = platformNames(textOf(children).trim());
      return <td>{names ? <PlatformPills names={names} /> : children}</td>;
    },
    blockquote: ({ children }) => (
      <blockquote className={isCallout(textOf(children)) ? "pv-callout" : undefined}>{children}</blockquote>
    ),
  };
}

export type MarkdownViewProps = {
  source: string;
  base?: string | null;
  className?: string;
  fold?: boolean;
  openImage: (image: PreviewInput) => void;
};

export function MarkdownView({ source, base = null, className = "", fold = false, openImage }: MarkdownViewProps) {
  const [expanded, setExpanded] = useState(false);
  const cut = useMemo(() => (fold ? foldText(source) : null), [fold, source]);
  const renderers = useMemo(() => components(base, openImage), [base, openImage]);
  return (
    <div className={`pv-md ${className}`.trim()}>
      <NoteMarkdown source={cut && !expanded ? cut.head : source} components={renderers} />
      {cut && (
        <button type="button" className="pv-fold" onClick={() => setExpanded(!expanded)}>
          {expanded ? "Show less" : `Show the rest (${readingMinutes(cut.rest)} min read)`}
        </button>
      )}
    </div>
  );
}

