// A note's Markdown as the notes screens show it: front matter left out,
// [[wiki links]] and relative links followed through the caller, images
// looked up beside the note, script URLs blocked.
import { Children, type KeyboardEvent, memo, type ReactNode, useMemo } from "react";
import Markdown, { type Components } from "react-markdown";
import remarkGfm from "remark-gfm";
import { classifyLink, filterUrl, noteFolder, noteSourceForRendering, type ResolveNote } from "../text/markdownSource";
import { NoteImage } from "./NoteImage";
import "./notes.css";

export type NoteMarkdownProps = {
  source: string;
  onWiki?: (target: string) => void;
  resolveNote?: ResolveNote;
  components?: Components;
  linksInert?: boolean;
  notePath?: string;
};

const INERT_TITLE = "Open this note from the Notes tab once you're inside Tavro.";
const PLUGINS = [remarkGfm];

type LinkOptions = Pick<NoteMarkdownProps, "onWiki" | "resolveNote" | "linksInert">;

type LinkProps = { href?: string; title?: string; children?: ReactNode };

function drawLink({ onWiki, resolveNote, linksInert }: LinkOptions, { href, title, children }: LinkProps) {
  const link = classifyLink(href, resolveNote);
  if (link.kind === "external") {
    return <a href={href} title={title} target="_blank" rel="noreferrer">{children}</a>;
  }
  if (linksInert) return <span className="md-link-inert" title={INERT_TITLE}>{children}</span>;
  if (link.kind === "unresolved") {
    return <span className="wikilink-unresolved" title={`No note found for "${link.target}"`}>{children}</span>;
  }
  const follow = () => onWiki?.(link.target);
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key !== "Enter" && event.key !== " ") return;
    event.preventDefault();
    follow();
  };
  return <span className="wikilink" role="link" tabIndex={0} onClick={follow} onKeyDown={onKeyDown}>{children}</span>;
}

// A table cell breaks between words only: a hyphen inside a word such as a
// date is no place to break, or a narrow column shows "2024-07-/01".
function wholeWords(children: ReactNode): ReactNode {
  return Children.map(children, (child) =>
    typeof child !== "string"
      ? child
      : child.split(/(\s+)/).map((part, i) => (part.includes("-") ? <span key={i} className="md-word">{part}</span> : part)));
}

function NoteMarkdownBlock({ source, onWiki, resolveNote, components, linksInert, notePath }: NoteMarkdownProps) {
  const text = useMemo(() => noteSourceForRendering(source), [source]);
  const renderers = useMemo<Components>(() => {
    const base = notePath ? noteFolder(notePath) : undefined;
    const images: Components =
      base === undefined ? {} : { img: ({ src, alt, title }) => <NoteImage src={typeof src === "string" ? src : ""} alt={alt} title={title} base={base} /> };
    const options = { onWiki, resolveNote, linksInert };
    return {
      table: ({ children }) => <div className="md-table"><table>{children}</table></div>,
      td: ({ children, style }) => <td style={style}>{wholeWords(children)}</td>,
      th: ({ children, style }) => <th style={style}>{wholeWords(children)}</th>,
      ...images,
      ...components,
      a: ({ href, title, children }) => drawLink(options, { href, title, children }),
    };
  }, [notePath, components, onWiki, resolveNote, linksInert]);
  return (
    <div className="md">
      <Markdown remarkPlugins={PLUGINS} urlTransform={filterUrl} components={renderers}>{text}</Markdown>
    </div>
  );
}

export const NoteMarkdown = memo(NoteMarkdownBlock);
