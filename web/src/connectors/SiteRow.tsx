// One added website: its state, its last scan, and what can be done to it.
import { useEffect, useState } from "react";
import { api } from "../api";
import { dateText, failureText, num, type Status } from "./cardText";
import { StatRow, StatTile, StatusDot } from "./pieces";
import { RelationPicker } from "./RelationPicker";
import { pageLine, scanMessage, siteStatusLine, type RelationOption } from "./websiteTexts";

type Props = {
  site: Status;
  options: RelationOption[];
  others: Status[];
  reload: () => Promise<unknown>;
  setMessage: (message: string | null) => void;
};

const siteName = (site: Status) => site.brandName || site.host;

export function SiteRow({ site, options, others, reload, setMessage }: Props) {
  const [busy, setBusy] = useState(false);
  const [editing, setEditing] = useState(false);
  const [relation, setRelation] = useState<string | null>(site.relationKind ?? null);
  const [words, setWords] = useState<string>(site.relationDetail ?? "");
  const [confirming, setConfirming] = useState(false);
  const [showPages, setShowPages] = useState(false);
  useEffect(() => {
    setRelation(site.relationKind ?? null);
    setWords(site.relationDetail ?? "");
  }, [site.relationKind, site.relationDetail]);

  const act = async (action: () => Promise<void>, failure: string) => {
    setBusy(true);
    try {
      await action();
    } catch (error) {
      setMessage(`${failure}${failureText(error)}`);
    } finally {
      setBusy(false);
    }
  };

  const scan = (forceFull: boolean) =>
    act(async () => {
      setMessage(
        forceFull
          ? `Re-reading every page of ${site.host} from scratch, including the ones that have not changed. This can take a few minutes.`
          : `Reading ${site.host} and keeping the durable facts about the business as memories. This can take a minute.`,
      );
      const result = await api.websiteScan({ mode: "commit", siteId: site.id, forceFull });
      setMessage(scanMessage(result, site.host));
      await reload();
    }, "Scan failed: ");

  const saveRelation = () =>
    act(async () => {
      await api.websiteUpdateSite({ siteId: site.id, relationKind: relation, relationDetail: words });
      setEditing(false);
      await reload();
    }, "Could not save: ");

  const setParent = (parentSiteId: string | null) =>
    act(async () => {
      await api.websiteUpdateSite({ siteId: site.id, parentSiteId });
      await reload();
    }, "Could not save: ");

  const remove = (deleteMemories: boolean) =>
    act(async () => {
      const answer = await api.websiteRemoveSite({ siteId: site.id, deleteMemories });
      if (answer?.ok === true) {
        setMessage(
          deleteMemories
            ? `Removed ${site.host} and deleted its ${num(answer.memoriesDeleted)} memories.`
            : `Removed ${site.host}. Its ${num(answer.memoriesKept)} memories are still in your brain.`,
        );
      }
      setConfirming(false);
      await reload();
    }, "Could not remove: ");

  const parent = others.find((other) => other.id === site.parentSiteId);
  const pages: Status[] = Array.isArray(site.pages) ? site.pages : [];
  const remaining = num(site.forceScansRemaining);
  const forceTip =
    remaining > 0
      ? `Ignores what Tavro already read and starts over. ${site.forceScansRemaining} of ${num(site.forceScansAllowed)} left this month. A normal scan already picks up anything that changed.`
      : `You have used both full re-reads this month. The next one is available ${dateText(site.nextForceAllowedAt)}. A normal scan still picks up every page that changed.`;

  return (
    <div className="site-row source-card" aria-label={siteName(site)}>
      <div className="row">
        <StatusDot state={site.syncing ? "warn" : site.connected ? "on" : "off"} />
        <b>{siteName(site)}</b>
        <span className="mono small">{site.host}</span>
        {site.relationLabel ? <span className="chip">{site.relationLabel}</span> : <span className="chip warn">relationship not set</span>}
        {parent && <span className="chip">part of {siteName(parent)}</span>}
      </div>
      <StatRow>
        <StatTile value={num(site.memoryCount)} label="memories from this site" />
        <StatTile value={num(site.pageCount)} label="pages read last scan" />
      </StatRow>
      <p className="dim">
        {siteStatusLine(site)}
        {!site.syncing && site.lastScanAt && pages.length > 0 && (
          <>
            {" "}
            <button type="button" className="btn small" onClick={() => setShowPages((shown) => !shown)}>
              {showPages ? "Hide pages" : "Which pages?"}
            </button>
          </>
        )}
      </p>
      {showPages && (
        <ul className="small">
          {pages.map((page) => (
            <li key={page.url}>
              <span className="mono">{page.url}</span> {pageLine(page)}
            </li>
          ))}
        </ul>
      )}
      {site.pending && <p className="warn-box">Tavro AI was not reachable, so this scan will finish on its own once it is back.</p>}
      {editing ? (
        <div>
          <RelationPicker options={options} chosen={relation} onChoose={setRelation} words={words} onWords={setWords} />
          {others.length > 0 && (
            <label>
              Is it part of another site you added?
              <select
                value={site.parentSiteId ?? ""}
                onChange={(event) => void setParent(event.target.value === "" ? null : event.target.value)}
              >
                <option value="">Not part of another site</option>
                {others.map((other) => (
                  <option key={other.id} value={other.id}>{siteName(other)}</option>
                ))}
              </select>
            </label>
          )}
          <div className="row">
            <button type="button" className="btn btn-primary" disabled={busy} onClick={() => void saveRelation()}>Save</button>
            <button type="button" className="btn" onClick={() => setEditing(false)}>Cancel</button>
          </div>
        </div>
      ) : confirming ? (
        <div>
          <p>
            Remove {site.host}? It has <b>{num(site.memoryCount)}</b> memories. You can keep them (they stay in your brain, the site
            just will not be scanned again) or delete them.
          </p>
          <div className="row">
            <button type="button" className="btn" disabled={busy} onClick={() => void remove(false)}>Remove, keep the memories</button>
            <button type="button" className="btn miss" disabled={busy} onClick={() => void remove(true)}>Remove and delete them</button>
            <button type="button" className="btn" disabled={busy} onClick={() => setConfirming(false)}>Cancel</button>
          </div>
        </div>
      ) : (
        <div className="row">
          <button type="button" className="btn" disabled={busy || !!site.syncing} onClick={() => void scan(false)}>
            {site.syncing ? "Scanning..." : "Scan now"}
          </button>
          {site.lastScanAt && (
            <button
              type="button"
              className="btn"
              title={forceTip}
              disabled={busy || !!site.syncing || remaining <= 0}
              onClick={() => void scan(true)}
            >
              {remaining > 0 ? `Full re-read (${site.forceScansRemaining} left)` : "Full re-read (none left)"}
            </button>
          )}
          <button type="button" className="btn" disabled={busy} onClick={() => setEditing(true)}>
            {site.relationKind ? "Edit relationship" : "Set relationship"}
          </button>
          <button type="button" className="btn" disabled={busy} onClick={() => setConfirming(true)}>Remove</button>
        </div>
      )}
    </div>
  );
}
