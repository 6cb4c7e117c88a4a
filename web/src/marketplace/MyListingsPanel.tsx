// The bots the user sells, each with where it stands in review and what
// can be done with it now.
import { useCallback, useEffect, useRef, useState } from "react";
import type { ShowToast } from "../ui/toast";
import { formatMoney, relativeDate } from "./marketRules";
import { MarketplaceRating } from "./MarketBotCard";
import { errorText, hasBeenLive, type Listing, listingStatusLabel, listOf } from "./marketModel";

type Call = (route: string, args?: Record<string, unknown>) => Promise<any>;

function StateColumn({ l }: { l: Listing }) {
  if (hasBeenLive(l)) return null;
  const when = (stamp?: number) => (typeof stamp === "number" ? relativeDate(stamp) : "");
  if (l.status === "review") return <span className="bm-state">Submitted <small>{when(l.submittedAt)}</small></span>;
  if (l.status === "rejected") return <span className="bm-state">Reviewed <small>{when(l.reviewedAt)}</small></span>;
  return l.ready
    ? <span className="bm-state">Ready to submit <small>Saved {when(l.updatedAt)}</small></span>
    : <span className="bm-state">Not ready <small>{l.problem || "Needs more detail"}</small></span>;
}

const noteText = (n: unknown) => (typeof n === "string" ? n : typeof (n as { note?: unknown })?.note === "string" ? (n as { note: string }).note : "");

export function MyListingsPanel({ call, signedIn, signIn, toast, edit, openAddress }: {
  call: Call; signedIn: boolean; signIn: () => void; toast: ShowToast; edit: (id: string | null) => void;
  openAddress: (address: unknown) => void;
}) {
  const [listings, setListings] = useState<Listing[] | null>(null);
  const [error, setError] = useState("");
  const [asking, setAsking] = useState<Listing | null>(null);
  const [removing, setRemoving] = useState(false);
  const loads = useRef(0);

  const load = useCallback(async () => {
    const mine = ++loads.current;
    try {
      const answer = await call("bots_market_listings");
      if (mine !== loads.current) return;
      setListings(listOf<Listing>(answer?.listings).filter((l) => l && typeof l.id === "string"));
      setError("");
    } catch (e) {
      if (mine === loads.current) setError(errorText(e));
    }
  }, [call]);
  useEffect(() => {
    if (signedIn) void load();
  }, [signedIn, load]);

  if (!signedIn) {
    return (
      <div className="bm-empty">
        <h2>Sign in to sell your bots</h2>
        <button type="button" onClick={signIn}>Sign in</button>
      </div>
    );
  }
  const preview = async (l: Listing) => {
    try {
      const answer = await call("bots_market_preview", { id: l.id });
      openAddress(answer?.url);
    } catch (e) {
      toast(errorText(e));
    }
  };
  const remove = async (l: Listing) => {
    setRemoving(true);
    try {
      const answer = await call("bots_market_remove", { id: l.id });
      toast(answer?.deleted === true ? "Listing deleted" : "Listing unlisted");
      setAsking(null);
      void load();
    } catch (e) {
      toast(errorText(e));
    } finally {
      setRemoving(false);
    }
  };

  return (
    <div className="bm-listings">
      {error ? <p role="alert">Could not load your listings. {error}</p>
        : listings === null ? <><div className="bm-row placeholder" /><div className="bm-row placeholder" /></>
          : listings.length === 0 ? (
            <div className="bm-empty">
              <h2>Nothing listed yet</h2>
              <button type="button" onClick={() => edit(null)}>List your bot</button>
            </div>
          ) : listings.map((l) => {
            const live = hasBeenLive(l);
            const notes = listOf<unknown>(l.rating?.notes).map(noteText).filter(Boolean).slice(0, 3);
            return (
              <article key={l.id} className="bm-row" aria-label={l.name || "Untitled bot"}>
                {l.coverSrc ? <img src={l.coverSrc} alt="" /> : <span className="bm-picture" aria-hidden="true" />}
                <div>
                  <b>{l.name || "Untitled bot"}</b>
                  <small>{l.status === "draft" ? "Draft" : `${formatMoney(l.priceCents)}${l.category ? ` · ${l.category}` : ""}`}</small>
                </div>
                <StateColumn l={l} />
                <span className="bm-status">{listingStatusLabel(l)}</span>
                <div className="bm-actions">
                  {live && l.url && <button type="button" onClick={() => openAddress(l.url)}>View page</button>}
                  {l.status === "review" && <button type="button" onClick={() => void preview(l)}>Preview</button>}
                  <button type="button" onClick={() => edit(l.id)}>
                    {l.status === "rejected" ? "Fix and resubmit" : l.status === "draft" ? "Continue" : "Edit"}
                  </button>
                  <button type="button" onClick={() => setAsking(l)}>{live ? "Unlist" : "Delete"}</button>
                </div>
                {(Number(l.rating?.count) || 0) > 0 && (
                  <div className="bm-listing-rating">
                    <MarketplaceRating rating={l.rating} />
                    {notes.map((n, i) => <q key={i}>{n}</q>)}
                  </div>
                )}
                {l.status === "rejected" && l.reviewNote && <p className="bm-review-note">Note from review: {l.reviewNote}</p>}
              </article>
            );
          })}
      <p className="bm-hint">Editing a live bot: your current version stays on sale. File changes go back through review, then every buyer gets them as a free update.</p>
      {asking && (
        <div role="alertdialog" aria-label={hasBeenLive(asking) ? "Unlist" : "Delete"} className="bm-confirm">
          <p>{hasBeenLive(asking)
            ? `Unlist ${asking.name ?? ""}? Buyers keep what they bought, new buyers can't find it.`
            : `Delete ${asking.name || "this draft"}? This can't be undone.`}</p>
          <button type="button" onClick={() => setAsking(null)}>Keep it</button>
          <button type="button" disabled={removing} onClick={() => void remove(asking)}>{hasBeenLive(asking) ? "Unlist" : "Delete"}</button>
        </div>
      )}
    </div>
  );
}
