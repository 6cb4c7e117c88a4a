// Video and sound in the lightbox: an autoplaying player whose local source
// is read into a blob first (see mediaSource.ts).
import { useState } from "react";
import { formatDuration } from "../ui";
import { useMediaSource } from "./mediaSource";
import type { ItemMeta, PreviewItem } from "./previewItems";
import { EmptyState, Loading } from "./viewStates";

export const UNPLAYABLE = "This file can't be played here. Its format may need another app.";

type Props = { item: PreviewItem; onMeta: (meta: ItemMeta) => void };

export function MediaView({ item, onMeta }: Props) {
  const source = useMediaSource(item.url, item.remote);
  const [failed, setFailed] = useState(false);
  if (source.error) return <EmptyState item={item} text={source.error} />;
  if (failed) return <EmptyState item={item} text={UNPLAYABLE} />;
  if (!source.src) return <Loading />;
  if (item.kind === "audio") {
    return (
      <div className="pv-audio">
        <div className="pv-bars" aria-hidden="true">{Array.from({ length: 7 }, (_, i) => <span key={i} />)}</div>
        <p className="pv-audio-name">{item.name}</p>
        <audio src={source.src} controls autoPlay preload="metadata" onError={() => setFailed(true)}
          onLoadedMetadata={(e) => onMeta({ duration: formatDuration(e.currentTarget.duration) })} />
      </div>
    );
  }
  return (
    <video className="pv-video" src={source.src} controls autoPlay playsInline preload="metadata" onError={() => setFailed(true)}
      onLoadedMetadata={(e) => {
        const v = e.currentTarget;
        onMeta({ dims: v.videoWidth ? `${v.videoWidth} × ${v.videoHeight}` : undefined, duration: formatDuration(v.duration) });
      }} />
  );
}
