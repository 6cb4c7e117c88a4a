// What a bot made: its pictures, videos, pages and documents, newest
// first, with filters by kind and 60 at a time.
import { useEffect, useState } from "react";
import { formatBytes } from "../../ui";
import { FileCard, ImageTile, InlineVideo, PageCard } from "../preview/FileDisplays";
import type { FileEntry } from "../preview/messageFiles";
import { openPreview } from "../preview/openPreview";
import type { BotsCall } from "../../api/commandCall";
import { FILTERS, type FilterKey, filterCounts, filtered, type Output, outputKind } from "./detailsModel";

const PAGE = 60;
type Answer = { files: Output[]; counts?: Record<string, number>; total?: number };

export function BotOutputsGallery({ bot, call }: { bot: { id: string; name: string }; call: BotsCall }) {
  const [answer, setAnswer] = useState<Answer | null>(null);
  const [filter, setFilter] = useState<FilterKey>("all");
  const [shown, setShown] = useState(PAGE);
  useEffect(() => {
    let gone = false;
    setAnswer(null);
    setFilter("all");
    setShown(PAGE);
    call("bots_outputs", { id: bot.id, limit: 600 }).then(
      (a) => !gone && setAnswer({ files: Array.isArray(a?.files) ? a.files : [], counts: a?.counts, total: Number(a?.total) || 0 }),
      () => !gone && setAnswer({ files: [] }),
    );
    return () => {
      gone = true;
    };
  }, [bot.id, call]);

  if (!answer) return <p className="bd-hint">{`Looking through ${bot.name}'s folder…`}</p>;
  if (!answer.files.length) return <p className="bd-hint">{`Images, videos, pages and documents ${bot.name} makes show up here.`}</p>;
  const counts = filterCounts(answer.files, answer.counts);
  const list = filtered(answer.files, filter);
  const entries: FileEntry[] = list.map((f) => ({ path: f.path, name: f.name, kind: outputKind(f) as FileEntry["kind"], size: f.size }));
  const page = entries.slice(0, shown);
  const open = (e: FileEntry) => () => openPreview(entries, entries.indexOf(e));
  const media = page.filter((e) => e.kind === "image" || e.kind === "video");
  const pages = page.filter((e) => e.kind === "html");
  const docs = page.filter((e) => e.kind !== "image" && e.kind !== "video" && e.kind !== "html");
  const total = answer.total ?? 0;
  const bytes = answer.files.reduce((n, f) => n + (Number(f.size) || 0), 0);

  return (
    <div className="bd-gallery">
      <div className="bd-filters" role="tablist" aria-label="Filter outputs">
        {FILTERS.filter((f) => f.key === "all" || counts[f.key] > 0).map((f) => (
          <button key={f.key} type="button" role="tab" aria-selected={filter === f.key} onClick={() => {
            setFilter(f.key);
            setShown(PAGE);
          }}>{f.label} <span className="bd-count">{counts[f.key]}</span></button>
        ))}
      </div>
      {media.length > 0 && (
        <div className="bd-tiles">
          {media.map((e) => (e.kind === "video"
            ? <InlineVideo key={e.path} file={e} compact onOpen={open(e)} />
            : <ImageTile key={e.path} file={e} big={false} onOpen={open(e)} />))}
        </div>
      )}
      {pages.map((e) => <div key={e.path} className="bd-page"><PageCard file={e} compact onOpen={open(e)} /><span className="bd-hint">{e.path}</span></div>)}
      {docs.map((e) => <FileCard key={e.path} file={e} onOpen={open(e)} />)}
      {list.length > shown && (
        <button type="button" className="btn" onClick={() => setShown(shown + PAGE)}>{`Show more (${list.length - shown} left)`}</button>
      )}
      <p className="bd-hint">{`${total > answer.files.length ? `Newest ${answer.files.length} of ${total} files. ` : ""}${formatBytes(bytes)} in all.`}</p>
    </div>
  );
}
