// The "Library" view: the shipped packs, and one pack's detail once opened.
// The server status is polled for as long as the view is shown, so the list
// fills in by itself when the brain comes up after the view.
import { useCallback, useEffect, useState } from "react";
import { api } from "../api";
import { SkeletonCard } from "../ui";
import { PACK_DISCLAIMER, text } from "./packText";
import { PackDetail } from "./PackDetail";
import "./packs.css";

export const POLL_MS = 1500;

type PackEntry = Record<string, unknown>;
type Up = "up" | "down" | "unknown";


export function LibraryScreen() {
  const [openId, setOpenId] = useState<string | null>(null);
  const [packs, setPacks] = useState<PackEntry[]>([]);
  const [loading, setLoading] = useState(true);
  const [up, setUp] = useState<Up>("unknown");

  const load = useCallback(async (alive: () => boolean) => {
    try {
      const answer = await api.listPacks();
      if (alive()) setPacks(Array.isArray(answer?.packs) ? answer.packs : []);
    } catch {
      // the list shown stays; the empty texts say why nothing is there
    }
    if (alive()) setLoading(false);
  }, []);

  useEffect(() => {
    let mounted = true;
    const alive = () => mounted;
    let wasUp = false;
    void load(alive);
    const poll = async () => {
      let isUp: boolean;
      try {
        isUp = (await api.zelkoUp())?.up === true;
      } catch {
        if (mounted) setUp("down");
        return;
      }
      if (!mounted) return;
      setUp(isUp ? "up" : "down");
      if (isUp && !wasUp) void load(alive);
      wasUp = isUp;
    };
    void poll();
    const timer = setInterval(() => void poll(), POLL_MS);
    return () => {
      mounted = false;
      clearInterval(timer);
    };
  }, [load]);

  return (
    <div className="pk-scroll">
      <div className="pk-page">
        {openId !== null ? (
          <PackDetail id={openId} onBack={() => setOpenId(null)} />
        ) : (
          <PackList packs={packs} loading={loading} up={up} onOpen={setOpenId} />
        )}
      </div>
    </div>
  );
}

function PackList({ packs, loading, up, onOpen }: {
  packs: PackEntry[]; loading: boolean; up: Up; onOpen: (id: string) => void;
}) {
  return (
    <>
      <h1 className="pk-title">Library</h1>
      <p className="pk-lead">Curated playbooks that seed your brain with field wisdom - you choose what goes in.</p>
      {packs.length > 0 && <div className="pk-label">Recommended for you</div>}
      {loading && packs.length === 0 && [0, 1, 2].map((i) => <SkeletonCard key={i} lines={2} />)}
      {!loading && packs.length === 0 && (
        <p className="pk-dim">
          {up === "up" ? "No playbooks available yet." : "Connecting to your brain… playbooks will appear once it's ready."}
        </p>
      )}
      {packs.map((pack, i) => (
        <button type="button" className="pk-card" key={text(pack.id) || i} onClick={() => onOpen(text(pack.id))}>
          <div className="pk-row">
            <span className="pk-name">{text(pack.name)}</span>
            <span className="pk-count">{`${text(pack.added)} of ${text(pack.total)} added`}</span>
          </div>
          <div className="pk-dim">{text(pack.desc)}</div>
          <div className="pk-row">
            {Array.isArray(pack.niches) && pack.niches.map((n, j) => <span className="chip" key={j}>{text(n)}</span>)}
            <span className="pk-by">{text(pack.by)}</span>
          </div>
        </button>
      ))}
      {packs.length > 0 && <p className="pk-foot">{PACK_DISCLAIMER}</p>}
    </>
  );
}
