// The block of files under a chat message: images as tiles, videos and sound
// inline, web pages as cards, everything else as chips; any of them opens
// the lightbox on all of the block's files.
import { type ReactNode, useRef, useState } from "react";
import { FileCard, FileChip, ImageTile, InlineAudio, InlineVideo, PageCard } from "./FileDisplays";
import { type FileEntry, type FilesBot, type OutputWindow, useMessageFiles } from "./messageFiles";
import { openPreview } from "./openPreview";
import { useNearViewport } from "./useNearViewport";
import "../../preview/preview.css";

export const SHOWN_FILES = 8;
const NEAR = 300;
const SHOWN_PAGES = 2;
const UNFOLDED_KINDS = new Set(["image", "video", "audio", "html"]);

const folderOf = (bot: FilesBot | null) => (bot?.name ? `${bot.name}'s` : "the");

/** A block whose files are all written documents starts folded behind one button. */
export function foldsFirst(files: readonly FileEntry[], mine: boolean): boolean {
  return !mine && files.length > 0 && files.every((f) => f.written && !UNFOLDED_KINDS.has(f.kind));
}

export function foldedLabel(files: readonly FileEntry[], bot: FilesBot | null): string {
  return files.length === 1 ? `Saved ${files[0].name}` : `${files.length} files saved in ${folderOf(bot)} folder`;
}

type BlockProps = { bot: FilesBot | null; text: string; attachments?: readonly string[]; win?: OutputWindow | null; mine?: boolean };

export function FilesBlock({ bot, text, attachments = [], win = null, mine = false }: BlockProps) {
  const anchor = useRef<HTMLDivElement>(null);
  const near = useNearViewport(anchor, NEAR);
  const files = useMessageFiles(bot, text, attachments, win, near);
  if (!files || files.length === 0) return <div ref={anchor} className="pv-files-anchor" />;
  return <FileList files={files} bot={bot} mine={mine} />;
}

export function FileList({ files, bot, mine }: { files: FileEntry[]; bot: FilesBot | null; mine: boolean }) {
  const canFold = foldsFirst(files, mine);
  const [folded, setFolded] = useState(canFold);
  const [all, setAll] = useState(false);
  if (canFold && folded) {
    return (
      <button type="button" className="pv-fold" aria-expanded={false} onClick={() => setFolded(false)}>
        <span className="pv-chev" aria-hidden="true">›</span> {foldedLabel(files, bot)}
      </button>
    );
  }
  const shown = all ? files : files.slice(0, SHOWN_FILES);
  const open = (file: FileEntry) => () => openPreview(files, files.indexOf(file));
  const of = (kind: string) => shown.filter((f) => f.kind === kind);
  const images = of("image");
  const videos = of("video");
  const pages = of("html");
  const rest = shown.filter((f) => !["image", "video", "audio", "html"].includes(f.kind));
  const written = files.filter((f) => f.written).length;
  const parts: ReactNode[] = [];
  if (images.length === 1) parts.push(<ImageTile key="img" file={images[0]} big onOpen={open(images[0])} />);
  else if (images.length >= 2 && images.length <= 4) {
    parts.push(
      <div key="img" className={`pv-grid n${images.length}`}>
        {images.map((f) => <ImageTile key={f.path} file={f} big={false} onOpen={open(f)} />)}
      </div>,
    );
  } else if (images.length > 4) {
    parts.push(
      <div key="img" className="pv-strip" role="list">
        {images.map((f) => <div key={f.path} role="listitem"><ImageTile file={f} big={false} onOpen={open(f)} /></div>)}
      </div>,
    );
  }
  if (videos.length > 0) {
    parts.push(
      <div key="video" className={`pv-videos n${videos.length >= 2 ? 2 : 1}`}>
        {videos.map((f) => <InlineVideo key={f.path} file={f} onOpen={open(f)} />)}
      </div>,
    );
  }
  for (const f of of("audio")) parts.push(<InlineAudio key={f.path} file={f} onOpen={open(f)} />);
  pages.forEach((f, i) => parts.push(i < SHOWN_PAGES ? <PageCard key={f.path} file={f} onOpen={open(f)} /> : <FileCard key={f.path} file={f} onOpen={open(f)} />));
  if (rest.length > 0) parts.push(<div key="chips" className="pv-chips">{rest.map((f) => <FileChip key={f.path} file={f} onOpen={open(f)} />)}</div>);
  return (
    <div className={`pv-files${mine ? " mine" : ""}`}>
      {parts}
      {!all && files.length > SHOWN_FILES && (
        <button type="button" className="pv-more" onClick={() => setAll(true)}>{`Show all ${files.length} files`}</button>
      )}
      {canFold ? (
        <button type="button" className="btn-link pv-hide" onClick={() => setFolded(true)}>Hide files</button>
      ) : written > 0 && (
        <p className="pv-files-note">
          {`${written === 1 ? "1 file" : `${written} files`} saved in ${folderOf(bot)} folder while answering`}
        </p>
      )}
    </div>
  );
}
