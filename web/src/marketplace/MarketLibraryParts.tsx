// What a bot in the user's library offers under its button: the update to
// the catalog's version and the rating form.
import { useState } from "react";
import { errorText, type LibraryEntry, listOf, type MarketBot } from "./marketModel";

export function MarketplaceUpdateOffer({ bot, busy, update }: { bot: MarketBot; busy: boolean; update: () => void }) {
  const note = listOf<{ note?: string }>(bot.changelog)[0]?.note;
  return (
    <div className="bm-update">
      <b>Update to v{bot.version}</b>
      {note && <p>{note}</p>}
      <p>Your memory, settings, routines and anything you made stay as they are. If you edited one of its files, your copy is kept in update-backups.</p>
      <button type="button" disabled={busy} onClick={update}>{busy ? "Updating..." : "Update"}</button>
    </div>
  );
}

const STARS = [1, 2, 3, 4, 5];
const starLine = (n: number) => STARS.map((s) => (s <= n ? "★" : "☆")).join("");

export function MarketplaceRatingForm({ bot, entry, send }: {
  bot: MarketBot; entry: LibraryEntry; send: (stars: number, note: string) => Promise<void>;
}) {
  const [sent, setSent] = useState<number | null>(null);
  const rated = sent ?? (Number(entry.myRating) || 0);
  const [open, setOpen] = useState(rated === 0);
  const [stars, setStars] = useState(0);
  const [hover, setHover] = useState(0);
  const [note, setNote] = useState(typeof entry.myNote === "string" ? entry.myNote : "");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState("");

  if (!open) {
    return (
      <button type="button" className="bm-rated" onClick={() => setOpen(true)}>
        You rated it {starLine(rated)} of 5. Change
      </button>
    );
  }
  const submit = async () => {
    setBusy(true);
    setError("");
    try {
      await send(stars, note.trim());
      setSent(stars);
      setOpen(false);
    } catch (e) {
      setError(errorText(e));
    } finally {
      setBusy(false);
    }
  };
  const lit = hover || stars;
  return (
    <div className="bm-rate">
      <p>How is {bot.name} working for you?</p>
      <div role="radiogroup" aria-label="Your rating" onMouseLeave={() => setHover(0)}>
        {STARS.map((s) => (
          <button key={s} type="button" role="radio" aria-checked={stars === s} aria-label={`${s} of 5`}
            className={s <= lit ? "lit" : undefined} onMouseEnter={() => setHover(s)} onClick={() => setStars(s)}>★</button>
        ))}
      </div>
      {stars > 0 && (
        <>
          <textarea rows={2} maxLength={500} value={note} placeholder="Anything other buyers should know? Optional."
            onChange={(e) => setNote(e.target.value)} />
          <button type="button" disabled={busy} onClick={() => void submit()}>{busy ? "Sending..." : "Send rating"}</button>
        </>
      )}
      {error && <p role="alert">{error}</p>}
    </div>
  );
}
