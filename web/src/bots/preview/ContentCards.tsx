// The cards of one content set: its quick checks and its posts, each sending
// its decision through `bots_content_decide` and reporting back to the set.
import { type KeyboardEvent, useState } from "react";
import { callBotsRoute } from "../../api";
import { baseName, fileKind, IconCheck } from "../../ui";
import type { ShowToast } from "../../ui/toast";
import { InlineVideo } from "./FileDisplays";
import { PlatformPills } from "../../preview/MarkdownView";
import {
  checkAnswerText, claimsFor, type ContentPost, type Decision, decisionArgs, editRows, markClaims, type QuickCheck,
  scheduleText, statusLabel,
} from "./contentReview";

export const decide = (d: Decision) => callBotsRoute("bots_content_decide", decisionArgs(d));

const messageOf = (e: unknown) => (e instanceof Error && e.message ? e.message : "Something went wrong.");

type CardHooks = { onAct: () => void; onDone: () => void; toast: ShowToast };

export function QuickCheckCard({ check, onAct, onDone }: { check: QuickCheck } & Omit<CardHooks, "toast">) {
  const [busy, setBusy] = useState(false);
  const [editing, setEditing] = useState(false);
  const [text, setText] = useState("");
  const decided = (check.status ?? "pending") !== "pending";
  const send = async (d: Decision) => {
    onAct();
    setBusy(true);
    await decide(d).catch(() => {});
    setBusy(false);
    setEditing(false);
    onDone();
  };
  const answer = (verdict: "true" | "cut" | "answer", typed?: string) =>
    void send({ on: "check", id: check.id, action: "answer", verdict, text: typed });
  const onKey = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key === "Enter" && text.trim()) answer("answer", text.trim());
    if (e.key === "Escape") setEditing(false);
  };
  return (
    <div className={`cr-check${decided ? " done" : ""}`}>
      <span className="cr-letter">{check.letter}</span>
      <div className="cr-check-body">
        <p className="cr-question">{check.question}</p>
        <p className="cr-check-where">
          {`Post ${(check.posts ?? []).join(", ")}`}
          {check.claim && <>{" · "}<q>{check.claim}</q></>}
        </p>
        {decided ? (
          <p className="cr-answer">
            <IconCheck size={14} aria-hidden="true" /> {checkAnswerText(check)}{" "}
            <button type="button" className="btn-link" disabled={busy} onClick={() => void send({ on: "check", id: check.id, action: "undo" })}>Undo</button>
          </p>
        ) : editing ? (
          <div className="cr-check-edit">
            <input autoFocus value={text} placeholder="Your answer" disabled={busy} onChange={(e) => setText(e.target.value)} onKeyDown={onKey} />
            <button type="button" className="btn" disabled={busy || !text.trim()} onClick={() => answer("answer", text.trim())}>Save</button>
          </div>
        ) : (
          <div className="cr-check-actions">
            <button type="button" className="btn" disabled={busy} onClick={() => answer("true")}>True</button>
            <button type="button" className="btn" disabled={busy} onClick={() => answer("cut")}>Cut it</button>
            <button type="button" className="btn" disabled={busy} onClick={() => setEditing(true)}>Answer...</button>
          </div>
        )}
      </div>
    </div>
  );
}

function PostText({ post, checks }: { post: ContentPost; checks: readonly QuickCheck[] }) {
  const parts = post.copy ?? [];
  const claims = claimsFor(post, checks);
  return (
    <div className="cr-copy">
      {parts.map((part, i) => (
        <p key={i}>
          {parts.length > 1 && <span className="cr-part">{`${i + 1}/${parts.length}`} </span>}
          {markClaims(part, claims).map((piece, j) => (piece.mark ? <mark key={j} className="cr-mark">{piece.text}</mark> : piece.text))}
        </p>
      ))}
    </div>
  );
}

function PostMedia({ post }: { post: ContentPost }) {
  const media = (post.media ?? []).filter((m) => m.path);
  if (media.length === 0) return null;
  return (
    <div className={`pv-videos n${media.length >= 2 ? 2 : 1}`}>
      {media.map((m) => {
        const name = baseName(m.path!);
        if (m.exists === false) return <p key={m.path} className="cr-missing">{`Missing: ${name}`}</p>;
        return <InlineVideo key={m.path} file={{ path: m.path!, name, kind: fileKind(name) }} label={m.label || name} compact />;
      })}
    </div>
  );
}

export function PostCard({ post, checks, onAct, onDone, toast }: { post: ContentPost; checks: readonly QuickCheck[] } & CardHooks) {
  const [busy, setBusy] = useState(false);
  const [editing, setEditing] = useState<string[] | null>(null);
  const status = post.status ?? "pending";
  const send = async (d: Decision, done?: string) => {
    onAct();
    setBusy(true);
    try {
      await decide(d);
      setEditing(null);
      if (done) toast(done);
    } catch (e) {
      toast(messageOf(e));
    } finally {
      setBusy(false);
      onDone();
    }
  };
  const act = (action: "approve" | "hold" | "undo") => () => void send({ on: "post", id: post.id, action });
  return (
    <article className={`cr-post s-${status}`} aria-busy={busy || undefined}>
      <header className="cr-post-head">
        <span className="cr-num">{post.number}</span>
        <PlatformPills names={post.platforms ?? []} />
        <span className="cr-when">{scheduleText(post)}</span>
        {status !== "pending" && <span className="cr-status">{statusLabel(status)}{post.edited ? ", copy edited" : ""}</span>}
      </header>
      {post.title && <h4 className="cr-title">{post.title}</h4>}
      {post.note && <p className="cr-note">{post.note}</p>}
      <PostMedia post={post} />
      {editing ? (
        <div className="cr-edit">
          {editing.map((part, i) => (
            <textarea key={i} rows={editRows(part)} value={part} disabled={busy} aria-label={`Part ${i + 1}`}
              onChange={(e) => setEditing(editing.map((p, j) => (j === i ? e.target.value : p)))} />
          ))}
          <div className="cr-actions">
            <button type="button" className="btn" disabled={busy} onClick={() => setEditing(null)}>Cancel</button>
            <button type="button" className="btn" disabled={busy}
              onClick={() => void send({ on: "post", id: post.id, action: "save_copy", copy: editing }, "Saved your edit.")}>Save</button>
            <button type="button" className="btn btn-primary" disabled={busy}
              onClick={() => void send({ on: "post", id: post.id, action: "save_copy", copy: editing, approve: true }, `Saved and approved post ${post.number}.`)}>
              Save and approve
            </button>
          </div>
        </div>
      ) : (
        <>
          <PostText post={post} checks={checks} />
          <footer className="cr-actions">
            {status !== "pending" ? (
              <button type="button" className="btn" disabled={busy} onClick={act("undo")}>Undo</button>
            ) : (
              <>
                <button type="button" className="btn btn-primary" disabled={busy} onClick={act("approve")}>Approve</button>
                <button type="button" className="btn" disabled={busy} onClick={() => setEditing([...(post.copy ?? [])])}>Edit</button>
                <button type="button" className="btn" disabled={busy} onClick={act("hold")}>Hold</button>
              </>
            )}
          </footer>
        </>
      )}
    </article>
  );
}
