// An image of a note: addresses on the web are shown as they are, paths are
// looked up next to the note and shown through the local-file protocol.
import { useEffect, useState } from "react";
import { localFileUrl } from "../../ui/fileNames";
import { resolveFileRefs } from "../../ui/filePreview";
import { imageLookupPath, isDirectImageUrl } from "../text/markdownSource";

export type NoteImageProps = { src?: string; alt?: string; title?: string; base: string };

type Lookup = { state: "pending" } | { state: "found"; url: string } | { state: "missing" };

export function NoteImage({ src = "", alt, title, base }: NoteImageProps) {
  const direct = isDirectImageUrl(src);
  const [lookup, setLookup] = useState<Lookup>({ state: "pending" });

  useEffect(() => {
    if (direct) return;
    let current = true;
    setLookup({ state: "pending" });
    const path = imageLookupPath(src);
    resolveFileRefs([path], [base]).then(
      (files) => {
        const file = files.find((f) => f.input === path);
        if (current) setLookup(file ? { state: "found", url: localFileUrl(file.path) } : { state: "missing" });
      },
      () => current && setLookup({ state: "missing" }),
    );
    return () => {
      current = false;
    };
  }, [src, base, direct]);

  if (direct) return <img className="md-img" src={src} alt={alt ?? ""} title={title} loading="lazy" decoding="async" />;
  if (lookup.state === "pending") return <span className="md-img-pending" role="img" aria-label={alt || src} />;
  if (lookup.state === "missing") return <span className="md-img-missing" title={src}>{alt || src}</span>;
  return <img className="md-img" src={lookup.url} alt={alt ?? ""} title={title} loading="lazy" decoding="async" />;
}
