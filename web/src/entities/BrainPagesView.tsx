// The "Brain pages" view: the Markdown pages our server writes from the
// confirmed entities, listed by kind and read here; the identity page is
// the editable About you facts instead.
import { type ReactNode, useCallback, useEffect, useMemo, useState } from "react";
import type { Components } from "react-markdown";
import { api } from "../api";
import { NoteMarkdown } from "../notes/editor/NoteMarkdown";
import type { ViewProps } from "../ui/classicViews";
import { SkeletonList } from "../ui";
import { AboutYouFacts } from "./AboutYouFacts";
import {
  type BrainPage, groupPages, IDENTITY_PAGE, INDEX_PAGE, isNotePathCode, pageName, resolvePageLink, shortDate,
} from "./brainPagesModel";
import "./entities.css";

type Answer = Record<string, any>;
const messageOf = (e: unknown): string => (e instanceof Error ? e.message : "");

export function BrainPagesScreen({ onOpenSrc }: { onOpenSrc: (path: string) => void }) {
  const [listAnswer, setListAnswer] = useState<Answer | null>(null);
  const [chosen, setChosen] = useState<string | null>(null);
  const [read, setRead] = useState<Answer | null>(null);
  const [reading, setReading] = useState(false);
  const [error, setError] = useState("");

  const loadList = useCallback(async () => {
    try {
      const answer = ((await api.brainPagesList()) ?? {}) as Answer;
      setListAnswer(answer);
      const pages: BrainPage[] = Array.isArray(answer.pages) ? answer.pages : [];
      setChosen((now) => now ?? (pages.find((p) => p.relPath === INDEX_PAGE) ?? pages[0])?.relPath ?? null);
    } catch (e) {
      setListAnswer({});
      setError(messageOf(e) || "Could not load the brain pages.");
    }
  }, []);
  useEffect(() => void loadList(), [loadList]);

  useEffect(() => {
    if (chosen === null) {
      setRead(null);
      return;
    }
    let live = true;
    setError("");
    setReading(true);
    (async () => {
      try {
        const answer = ((await api.brainPageRead(chosen)) ?? {}) as Answer;
        if (!live) return;
        if (answer.ok === false) {
          setError(typeof answer.error === "string" && answer.error ? answer.error : "Could not open that page.");
          setRead(null);
        } else setRead(answer);
      } catch (e) {
        if (live) setError(messageOf(e) || "Could not open that page.");
      }
      if (live) setReading(false);
    })();
    return () => void (live = false);
  }, [chosen]);

  const pages: BrainPage[] = Array.isArray(listAnswer?.pages) ? listAnswer.pages : [];
  const identity = chosen === IDENTITY_PAGE;
  const date = shortDate(read?.generatedAt) ?? shortDate(listAnswer?.generatedAt);
  const components = useMemo<Components>(() => ({
    code: ({ className, children }) => {
      const text = String(children ?? "");
      // Fenced blocks carry a language class or a line break; only running-text code becomes a link.
      if (className || text.includes("\n") || !isNotePathCode(text)) return <code className={className}>{children}</code>;
      return <button type="button" className="btn-link" title="Open the source note" onClick={() => onOpenSrc(text.trim())}>{text}</button>;
    },
  }), [onOpenSrc]);

  const { head, groups } = groupPages(pages);
  const pageButton = (p: BrainPage): ReactNode => (
    <button key={p.relPath} type="button" className={`btn-link${p.relPath === chosen ? " nav-current" : ""}`}
      style={p.relPath === chosen ? { fontWeight: 600 } : undefined} onClick={() => setChosen(p.relPath)}>{pageName(p.relPath)}</button>
  );
  return (
    <div className="bp">
      <div className="eb-head">
        <h1 className="page-heading">Brain pages</h1>
        <span className="chip">{identity ? "editable" : "read only"}</span>
        <span className="muted">{pages.length} {pages.length === 1 ? "page" : "pages"}</span>
        <span className="eb-spacer" />
        {date && <span className="small muted">Generated {date}</span>}
      </div>
      {error && !identity && <div className="banner banner-error" role="alert">{error}</div>}
      {listAnswer === null ? <SkeletonList count={3} /> : listAnswer.ready !== true || pages.length === 0 ? (
        <p className="muted" style={{ textAlign: "center" }}>No brain pages yet. They are generated automatically from your confirmed entities. Build entities in the Entities tab to create them.</p>
      ) : (
        <div className="bp-cols">
          <nav className="bp-list" aria-label="Pages">
            {head.map(pageButton)}
            {groups.map(([type, list]) => (
              <div key={type} className="bp-group">
                <p className="small muted">{type.toUpperCase()}</p>
                {list.map(pageButton)}
              </div>
            ))}
          </nav>
          <div className="bp-content">
            {identity ? <AboutYouFacts onChanged={() => void loadList()} />
              : reading ? <SkeletonList count={2} lines={3} />
              : read ? (
                <>
                  {date && <p className="small muted">Updated {date}</p>}
                  <NoteMarkdown source={typeof read.content === "string" ? read.content : ""} components={components}
                    resolveNote={(target) => resolvePageLink(target, pages)} onWiki={(relPath) => setChosen(relPath)} />
                </>
              ) : <p className="muted">Pick a page to read it.</p>}
          </div>
        </div>
      )}
    </div>
  );
}

export function BrainPagesView({ onOpenSrc }: ViewProps & { onOpenSrc?: (path: string) => void }) {
  return <BrainPagesScreen onOpenSrc={onOpenSrc ?? (() => {})} />;
}
