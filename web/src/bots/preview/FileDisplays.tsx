// The ways one file shows under a chat message: badge, image tile, inline
// video and audio, page card, card and chip.
import { useRef, useState } from "react";
import { HAS_DESKTOP_SHELL } from "../../api";
import { fileExtension, fileKindLabel, formatBytes, formatDuration, localFileUrl, platformWords, revealPath } from "../../ui";
import { useMediaSource } from "../../preview/mediaSource";
import type { FileEntry } from "./messageFiles";
import { useNearViewport } from "./useNearViewport";
import { useThumb } from "./useThumb";

const NEAR = 300;
const PAGE_NEAR = 100;
const ASPECTS: [string, number][] = [["16:9", 16 / 9], ["9:16", 9 / 16], ["1:1", 1], ["4:5", 4 / 5], ["4:3", 4 / 3], ["3:4", 3 / 4]];

export type Open = () => void;

export function Badge({ file }: { file: Pick<FileEntry, "name" | "kind"> }) {
  return <span className={`pv-badge k-${file.kind}`}>{(fileExtension(file.name) || file.kind).slice(0, 4)}</span>;
}

export const fileSrc = (file: FileEntry) => file.url || localFileUrl(file.path);

export function aspectText(width: number, height: number): string {
  const ratio = width / height;
  return ASPECTS.find(([, r]) => Math.abs(ratio - r) <= 0.03)?.[0] ?? `${width}x${height}`;
}

export function FileCard({ file, onOpen }: { file: FileEntry; onOpen: Open }) {
  const ref = useRef<HTMLButtonElement>(null);
  const thumb = useThumb(file, useNearViewport(ref, NEAR));
  return (
    <button ref={ref} type="button" className="pv-card" title={file.path} onClick={onOpen}>
      {thumb ? <img className="pv-card-thumb" src={localFileUrl(thumb)} alt="" /> : <Badge file={file} />}
      <span className="pv-card-name">{file.name}</span>
      <span className="pv-card-sub">{[fileKindLabel(file.kind), formatBytes(file.size)].filter(Boolean).join(", ")}</span>
    </button>
  );
}

export function FileChip({ file, onOpen }: { file: FileEntry; onOpen: Open }) {
  return (
    <button type="button" className="pv-chip" title={[file.path, formatBytes(file.size)].filter(Boolean).join(" · ")} onClick={onOpen}>
      <Badge file={file} />
      <span>{file.name}</span>
    </button>
  );
}

export function ImageTile({ file, big, onOpen }: { file: FileEntry; big: boolean; onOpen: Open }) {
  const [failed, setFailed] = useState(false);
  const [ratio, setRatio] = useState<number | null>(null);
  if (failed) return <FileCard file={file} onOpen={onOpen} />;
  return (
    <button type="button" className={`pv-tile img${big ? " big" : ""}`} title={file.path} onClick={onOpen}
      style={big && ratio ? { aspectRatio: String(ratio) } : undefined}>
      <img src={fileSrc(file)} alt={file.name} loading="lazy" onError={() => setFailed(true)}
        onLoad={(e) => setRatio(e.currentTarget.naturalWidth / (e.currentTarget.naturalHeight || 1))} />
      <span className="pv-tile-caption">{file.name}</span>
    </button>
  );
}

type VideoProps = { file: FileEntry; label?: string; compact?: boolean; onOpen?: Open };

export function InlineVideo({ file, label, compact = false, onOpen }: VideoProps) {
  const box = useRef<HTMLDivElement>(null);
  const video = useRef<HTMLVideoElement>(null);
  const near = useNearViewport(box, NEAR);
  const url = file.url || `${localFileUrl(file.path)}#t=0.1`;
  const source = useMediaSource(url, Boolean(file.remote), near);
  const [playing, setPlaying] = useState(false);
  const [meta, setMeta] = useState<{ w: number; h: number; d: number } | null>(null);
  const [failed, setFailed] = useState(false);
  const name = label || file.name;
  if (failed || source.error) {
    return onOpen ? <FileCard file={file} onOpen={onOpen} /> : <p className="pv-video-missing">{`Video not found: ${file.name}`}</p>;
  }
  const tall = meta ? meta.h > meta.w : false;
  const play = () => {
    setPlaying(true);
    video.current?.play().catch(() => {});
  };
  return (
    <div ref={box} className={`pv-video${tall ? " tall" : ""}${compact ? " compact" : ""}`}>
      <div className="pv-video-frame">
        {near && source.src && (
          <video ref={video} src={source.src} preload="metadata" playsInline controls={playing}
            onError={() => setFailed(true)} onPause={() => setPlaying(false)} onPlay={() => setPlaying(true)}
            onLoadedMetadata={(e) => setMeta({ w: e.currentTarget.videoWidth, h: e.currentTarget.videoHeight, d: e.currentTarget.duration })} />
        )}
        {!playing && (
          <>
            <button type="button" className="pv-play" aria-label={`Play ${name}`} onClick={play}>▶</button>
            {meta && formatDuration(meta.d) && <span className="pv-video-time">{formatDuration(meta.d)}</span>}
            {meta && meta.w > 0 && <span className="pv-video-aspect">{aspectText(meta.w, meta.h)}</span>}
          </>
        )}
      </div>
      <div className="pv-video-foot">
        <span className="pv-video-name" title={file.path}>{name}</span>
        {!compact && file.size !== undefined && <span className="pv-video-size">{formatBytes(file.size)}</span>}
        {HAS_DESKTOP_SHELL && !file.remote && (
          <button type="button" className="btn-link" onClick={() => void revealPath(file.path).catch(() => {})}>
            {platformWords().reveal}
          </button>
        )}
        {onOpen && <button type="button" className="btn-link" onClick={onOpen}>Expand</button>}
      </div>
    </div>
  );
}

export function InlineAudio({ file, onOpen }: { file: FileEntry; onOpen: Open }) {
  const box = useRef<HTMLDivElement>(null);
  const near = useNearViewport(box, NEAR);
  const source = useMediaSource(fileSrc(file), Boolean(file.remote), near);
  return (
    <div ref={box} className="pv-audio-inline">
      <div className="pv-audio-foot">
        <Badge file={file} />
        <span>{file.name}</span>
        {file.size !== undefined && <span className="pv-audio-size">{formatBytes(file.size)}</span>}
        <button type="button" className="btn-link" onClick={onOpen}>Expand</button>
      </div>
      {source.src && <audio src={source.src} controls preload="metadata" />}
      {source.error && <p className="pv-note">{source.error}</p>}
    </div>
  );
}

export function PageCard({ file, compact = false, onOpen }: { file: FileEntry; compact?: boolean; onOpen: Open }) {
  const ref = useRef<HTMLButtonElement>(null);
  const near = useNearViewport(ref, PAGE_NEAR);
  return (
    <button ref={ref} type="button" className={`pv-pagecard${compact ? " compact" : ""}`} title={file.path} onClick={onOpen}>
      <span className="pv-pageframe">
        <span className="pv-pagebar" aria-hidden="true"><i /><i /><i /></span>
        {near && <iframe title={file.name} src={fileSrc(file)} sandbox="allow-scripts" scrolling="no" tabIndex={-1} loading="lazy" />}
      </span>
      {!compact && (
        <span className="pv-pagecard-foot">
          <Badge file={file} />
          <span className="pv-card-name">{file.name}</span>
          <span className="pv-card-sub">{file.size !== undefined ? `Web page, ${formatBytes(file.size)}` : "Web page"}</span>
          <span className="pv-pagecard-go">Preview</span>
        </span>
      )}
    </button>
  );
}
