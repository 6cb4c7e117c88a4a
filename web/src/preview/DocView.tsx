// Office documents: the text the server reads out of docx and pptx files,
// under an image of the first page where one can be made.
import { useEffect, useState } from "react";
import { callBotsRoute } from "../api";
import { fileExtension, fileKindLabel, localFileUrl, previewThumb } from "../ui";
import type { PreviewItem } from "./previewItems";
import { EmptyState, Loading } from "./viewStates";

const PAGE_SIZE = 1400;

type OfficeText = { type?: string; slides?: string[]; paragraphs?: string[] };
type Pending<T> = { done: false } | { done: true; value: T | null };

export function docMissingText(name: string): string {
  const ext = fileExtension(name);
  return `${fileKindLabel("doc")} previews need ${ext ? `.${ext}` : "this file type"}'s own app.`;
}

const readsText = (name: string) => ["docx", "pptx"].includes(fileExtension(name));

export function DocView({ item }: { item: PreviewItem }) {
  const [image, setImage] = useState<Pending<string>>({ done: false });
  const [office, setOffice] = useState<Pending<OfficeText>>({ done: !readsText(item.name), value: null } as Pending<OfficeText>);
  useEffect(() => {
    let current = true;
    setImage({ done: false });
    previewThumb(item.path, PAGE_SIZE).then((path) => current && setImage({ done: true, value: path }));
    if (readsText(item.name)) {
      setOffice({ done: false });
      callBotsRoute("bots_preview_office", { path: item.path }).then(
        (answer) => current && setOffice({ done: true, value: answer ?? null }),
        () => current && setOffice({ done: true, value: null }),
      );
    }
    return () => {
      current = false;
    };
  }, [item.path]);

  const text = office.done ? office.value : null;
  const slides = text?.type === "slides" ? (text.slides ?? []).map((s, i) => [i + 1, s] as const).filter(([, s]) => s?.trim()) : [];
  const paragraphs = text && text.type !== "slides" ? (text.paragraphs ?? []) : [];
  const hasText = slides.length > 0 || paragraphs.length > 0;
  const picture = image.done ? image.value : null;
  if (!image.done && !office.done) return <Loading />;
  if (image.done && office.done && !picture && !hasText) return <EmptyState item={item} text={docMissingText(item.name)} />;
  return (
    <div className="pv-doc">
      {picture ? <img className="pv-doc-page" src={localFileUrl(picture)} alt={`First page of ${item.name}`} />
        : !image.done && <div className="pv-doc-page pending" aria-hidden="true" />}
      {slides.map(([n, s]) => (
        <section key={n} className="pv-slide"><h3>{`Slide ${n}`}</h3><p>{s}</p></section>
      ))}
      {paragraphs.map((p, i) => <p key={i}>{p}</p>)}
    </div>
  );
}
