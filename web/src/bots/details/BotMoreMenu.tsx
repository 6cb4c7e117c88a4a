// The details panel's More menu: edit, refresh the bot's files, or delete
// the bot after a confirmation.
import { useEffect, useRef, useState } from "react";

type Props = { botName: string; standard: boolean; onEdit: () => void; onRefresh: () => void; onDelete: () => void };

export function BotMoreMenu({ botName, standard, onEdit, onRefresh, onDelete }: Props) {
  const [open, setOpen] = useState(false);
  const [confirm, setConfirm] = useState(false);
  const [place, setPlace] = useState({ top: 0, right: 8 });
  const button = useRef<HTMLButtonElement>(null);
  useEffect(() => {
    if (!open) return;
    const onKey = (e: KeyboardEvent) => e.key === "Escape" && close();
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [open]);
  const close = () => {
    setOpen(false);
    setConfirm(false);
  };
  const show = () => {
    const r = button.current?.getBoundingClientRect();
    if (r) setPlace({ top: r.bottom + 4, right: Math.max(8, window.innerWidth - r.right) });
    setOpen(true);
  };
  const pick = (run: () => void) => () => {
    close();
    run();
  };
  return (
    <>
      <button ref={button} type="button" className="btn-link bd-more" aria-label={`More for ${botName}`} title="More" aria-expanded={open} onClick={show}>⋯</button>
      {open && (
        <>
          <div className="bd-backdrop" onMouseDown={close} />
          <div className="bd-menu" role="menu" style={{ top: place.top, right: place.right }}>
            {confirm ? (
              <div className="bd-confirm">
                <p><b>{`Delete ${botName}?`}</b></p>
                <p>Its chats stop and its folder moves to the bots trash, so you can still get it back.</p>
                <button type="button" className="btn" onClick={close}>Cancel</button>
                <button type="button" className="btn btn-danger" onClick={pick(onDelete)}>Delete</button>
              </div>
            ) : (
              <>
                <button type="button" role="menuitem" onClick={pick(onEdit)}>Edit</button>
                <button type="button" role="menuitem" onClick={pick(onRefresh)}>Refresh files</button>
                {!standard && (
                  <>
                    <hr />
                    <button type="button" role="menuitem" className="danger" onClick={() => setConfirm(true)}>Delete</button>
                  </>
                )}
              </>
            )}
          </div>
        </>
      )}
    </>
  );
}
