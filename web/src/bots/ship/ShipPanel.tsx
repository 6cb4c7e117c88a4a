// The "Ready to ship" card at the end of a thread: what the thread made for
// the outside world, shipped with one button, posts held, file edits undone.
import { type ReactNode, useState } from "react";
import type { BotsCall } from "../../api/commandCall";
import { CodeCopyActions } from "./CodeCopyActions";
import { FileChangesList } from "./FileChangesList";
import { type ActionResult, holdPosts, type ShipSeams, shipAll, undoFiles } from "./shipActions";
import {
  holdButton, isEdited, mainButton, recipientName, shipCounts, type ShipGroup, shipNote, type Shipped, subLine, undoButton,
} from "./shipTexts";

type ShipPanelProps = ShipSeams & {
  group: ShipGroup;
  botId: string;
  botName: string | null;
  reload: () => void;
  onDid: (did: Partial<Shipped>) => void;
  call: BotsCall;
};

function Fold({ id, open, setOpen, title, meta, children }: {
  id: string; open: string | null; setOpen: (id: string | null) => void; title: ReactNode; meta?: ReactNode; children: ReactNode;
}) {
  const isOpen = open === id;
  return (
    <div className={`sh-row${isOpen ? " open" : ""}`}>
      <button type="button" className="sh-row-head" aria-expanded={isOpen} onClick={() => setOpen(isOpen ? null : id)}>
        <span className="sh-row-title">{title}</span>
        {meta && <span className="sh-row-meta">{meta}</span>}
      </button>
      {isOpen && <div className="sh-row-body">{children}</div>}
    </div>
  );
}

export function ShipPanel(props: ShipPanelProps) {
  const { group, botName, call } = props;
  const [open, setOpen] = useState<string | null>(null);
  const [busy, setBusy] = useState<"ship" | "hold" | "undo" | null>(null);
  const [error, setError] = useState<string | null>(null);
  const counts = shipCounts(group);
  const main = mainButton(group, props.editsOf);
  if (!main && group.code.length === 0) return null;

  const act = async (kind: "ship" | "hold" | "undo", run: () => Promise<ActionResult>) => {
    setBusy(kind);
    setError(null);
    try {
      const result = await run();
      if (Object.keys(result.did).length) props.onDid(result.did);
      setError(result.note);
      if (result.openFiles) setOpen("files");
    } finally {
      setBusy(null);
      props.reload();
    }
  };
  const undo = (only?: { run_id: string; path: string }) => act("undo", () => undoFiles(group, call, only));
  const hold = holdButton(group);
  const undoLabel = undoButton(group);
  const note = shipNote(group);

  return (
    <section className="sh-panel" aria-label="Ready to ship">
      <header className="sh-head">
        <span className="sh-seal" aria-hidden="true">✓</span>
        <div>
          <h3>Ready to ship</h3>
          <p className="sh-sub">{subLine(group, botName)}</p>
        </div>
      </header>
      <div className="sh-rows">
        {group.emails.map((e) => {
          const edits = props.editsOf(e.message_id);
          const edited = isEdited(e, edits);
          const shown = edits ?? { to: e.to ?? [], cc: e.cc ?? [], subject: e.subject ?? "", body: e.body ?? "" };
          return (
            <Fold key={`e${e.message_id}`} id={`e${e.message_id}`} open={open} setOpen={setOpen}
              title={<>{e.reply ? "Reply" : "Email"} to {recipientName(shown.to)}{edited && <span className="sh-tag">edited</span>}</>}
              meta={shown.subject}>
              {edited && <p className="sh-hint">Includes your edits from the draft above.</p>}
              <dl className="sh-mail">
                {e.from && <><dt>From</dt><dd>{e.from}</dd></>}
                <dt>To</dt><dd>{shown.to.join(", ")}</dd>
                {shown.cc.length > 0 && <><dt>Cc</dt><dd>{shown.cc.join(", ")}</dd></>}
                <dt>Subject</dt><dd>{shown.subject || "(no subject)"}</dd>
              </dl>
              <div className="sh-mail-body">{shown.body}</div>
            </Fold>
          );
        })}
        {group.content.map((set) => (
          <Fold key={`c${set.set_id}`} id={`c${set.set_id}`} open={open} setOpen={setOpen}
            title={`${set.posts.length} ${set.posts.length === 1 ? "post" : "posts"} to approve`} meta={set.set_name}>
            {set.posts.map((p) => (
              <div key={p.id} className="sh-post">
                <div className="sh-post-head">
                  {p.number != null && <b>{p.number}</b>} {p.platforms?.length ? p.platforms.join(", ") : "Post"} {p.when && <span>{p.when}</span>}
                </div>
                <div className="sh-post-copy">{p.copy?.length ? p.copy.join("\n\n") : p.title}</div>
              </div>
            ))}
          </Fold>
        ))}
        {counts.files > 0 && (
          <Fold id="files" open={open} setOpen={setOpen}
            title={`${counts.files} ${counts.files === 1 ? "file" : "files"} changed`} meta={`+${counts.added} −${counts.removed}`}>
            {group.files.map((r) => (
              <FileChangesList key={r.run_id} record={r} call={call} busy={busy !== null}
                onUndo={(path) => void undo({ run_id: r.run_id, path })} />
            ))}
          </Fold>
        )}
        {group.code.map((c) => (
          <CodeCopyActions key={`k${c.run_id}`} copy={c} botId={props.botId} call={call} open={open === `k${c.run_id}`}
            onToggle={() => setOpen(open === `k${c.run_id}` ? null : `k${c.run_id}`)} reload={props.reload} onDid={props.onDid} />
        ))}
      </div>
      {error ? <p className="sh-note alert" role="alert">{error}</p> : note && <p className="sh-note">{note}</p>}
      {main && (
        <footer className="sh-foot">
          <div className="sh-foot-left">
            {undoLabel && <button type="button" className="btn" disabled={busy !== null} onClick={() => void undo()}>{busy === "undo" ? "Undoing" : undoLabel}</button>}
            {hold && <button type="button" className="btn" disabled={busy !== null} onClick={() => void act("hold", () => holdPosts(group, call))}>{busy === "hold" ? "Holding" : hold}</button>}
          </div>
          <button type="button" className="btn btn-primary" disabled={busy !== null} onClick={() => void act("ship", () => shipAll(group, props))}>
            {busy === "ship" ? "Shipping" : main}
          </button>
        </footer>
      )}
    </section>
  );
}

export function ShipDoneLine({ line }: { line: string }) {
  return <p className="sh-done" role="status"><span aria-hidden="true">✓ </span>{line}</p>;
}
