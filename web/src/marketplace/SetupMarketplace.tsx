// The "Marketplace" view of the classic shell: public setups people shared,
// and the way to share one's own.
import { useCallback, useEffect, useState } from "react";
import { api } from "../api";
import { PublicLinkDialog } from "./PublicLinkDialog";
import { SharedPackCard } from "./SharedPackCard";
import { PasteImportCode } from "./PasteImportCode";
import { messageOf } from "./shareRules";
import "./marketplace.css";

type Obj = Record<string, unknown>;

export function SetupMarketplace() {
  const [packs, setPacks] = useState<Obj[]>([]);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const [sharing, setSharing] = useState(false);

  const load = useCallback(async () => {
    setLoading(true);
    setError(null);
    try {
      const answer = await api.marketplaceList();
      setPacks(Array.isArray(answer?.packs) ? answer.packs : []);
    } catch (e) {
      setError(messageOf(e) || "Could not load the marketplace");
    }
    setLoading(false);
  }, []);

  useEffect(() => {
    void load();
  }, [load]);

  const closeDialog = () => {
    setSharing(false);
    void load();
  };

  return (
    <div className="mk-scroll">
      <div className="mk-page">
        <div className="mk-row">
          <div>
            <h1 className="mk-title">Marketplace</h1>
            <p className="mk-dim">Public Claude setups people have shared. Add one to your own setup in a couple of clicks.</p>
          </div>
          <span className="mk-push" />
          {!loading && <button type="button" className="btn" onClick={() => void load()}>Refresh</button>}
          <button type="button" className="btn btn-primary" onClick={() => setSharing(true)}>Share your own</button>
        </div>
        <PasteImportCode />
        {loading ? (
          <p className="mk-dim">Loading the marketplace…</p>
        ) : error !== null ? (
          <div role="alert">
            {`Couldn't load the marketplace. ${error}`}{" "}
            <button type="button" className="btn" onClick={() => void load()}>Try again</button>
          </div>
        ) : packs.length === 0 ? (
          <div className="mk-empty">
            <p>No public packs yet. Be the first to share one.</p>
            <button type="button" className="btn" onClick={() => setSharing(true)}>Share your own</button>
          </div>
        ) : (
          <div className="mk-grid">
            {packs.map((pack, i) => <SharedPackCard key={String(pack.code || pack.name || i)} pack={pack} />)}
          </div>
        )}
      </div>
      {sharing && <PublicLinkDialog onClose={closeDialog} />}
    </div>
  );
}
