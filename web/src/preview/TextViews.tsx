// The renderers that show a file's text: Markdown rendered or as source,
// code and plain text, and the frames for web pages and PDFs.
import type { ReactNode } from "react";
import { CodeView } from "./CodeView";
import { MarkdownView } from "./MarkdownView";
import { parentPath } from "../ui";
import type { PreviewInput, PreviewItem } from "./previewItems";
import { EmptyState, Loading, useItemText } from "./viewStates";

const MARKDOWN_LIMIT = 3 * 1024 * 1024;
const CODE_LIMIT = 2 * 1024 * 1024;

// The item's text once read, with the note that it was cut when it was.
function ReadText({ item, limit, cutNote, children }: {
  item: PreviewItem; limit: number; cutNote: string; children: (text: string) => ReactNode;
}) {
  const read = useItemText(item, limit);
  if (read.state === "loading") return <Loading />;
  if (read.state === "error") return <EmptyState item={item} text={read.message} />;
  return (
    <div className="pv-text">
      {read.truncated && <p className="pv-note">{cutNote}</p>}
      {children(read.text)}
    </div>
  );
}

export function MarkdownFile({ item, source, openImage }: {
  item: PreviewItem; source: boolean; openImage: (image: PreviewInput) => void;
}) {
  return (
    <ReadText item={item} limit={MARKDOWN_LIMIT} cutNote="Showing the first 3 MB. Open the file to see all of it.">
      {(text) => (source ? <CodeView code={text} lang="markdown" numbers />
        : <article className="pv-article"><MarkdownView source={text} base={item.remote ? null : parentPath(item.path)}
          openImage={openImage} /></article>)}
    </ReadText>
  );
}

export function CodeFile({ item }: { item: PreviewItem }) {
  return (
    <ReadText item={item} limit={CODE_LIMIT} cutNote="Showing the first 2 MB. Open the file to see all of it.">
      {(text) => <CodeView code={text} numbers filename={item.kind === "text" ? null : item.name} />}
    </ReadText>
  );
}

export const PAGE_WIDTHS = [
  { id: "desktop", label: "Desktop", width: null },
  { id: "tablet", label: "Tablet", width: 820 },
  { id: "phone", label: "Phone", width: 390 },
] as const;

export type PageWidth = (typeof PAGE_WIDTHS)[number]["id"];

export function HtmlView({ item, width }: { item: PreviewItem; width: PageWidth }) {
  if (item.remote) return <p className="pv-state">Web links open in your browser.</p>;
  const px = PAGE_WIDTHS.find((w) => w.id === width)?.width ?? null;
  return (
    <div className="pv-page">
      <iframe title={item.name} src={item.url} sandbox="allow-scripts" referrerPolicy="no-referrer" loading="lazy"
        style={px ? { width: px } : undefined} />
    </div>
  );
}

export function PdfView({ item }: { item: PreviewItem }) {
  return <iframe className="pv-pdf" title={item.name} src={item.url} />;
}
