// The listing's media: the samples buyers judge it by, and its thumbnail
// and icon.
import { useRef, useState } from "react";
import { IMAGE_LIMIT, type Sample, sizeMb, TOTAL_LIMIT } from "./listingChecks";
import type { ListingMedia } from "./listingMedia";

const MIB = 1_048_576;
const GRAPHIC_TYPES = ["image/png", "image/jpeg", "image/webp", "image/gif", "image/avif"];

export function SampleUploader({ samples, cover, minimum, message, add, caption, makeCover, move, remove }: {
  samples: Sample[]; cover: number; minimum: number; message: string; add: (files: File[]) => void;
  caption: (at: number, text: string) => void; makeCover: (at: number) => void; move: (from: number, to: number) => void;
  remove: (at: number) => void;
}) {
  const input = useRef<HTMLInputElement>(null);
  const dragged = useRef<number | null>(null);
  const total = samples.reduce((sum, s) => sum + s.file.size, 0);
  return (
    <div className="bm-uploader">
      <div className="bm-drop" onDragOver={(e) => e.preventDefault()}
        onDrop={(e) => {
          e.preventDefault();
          add([...e.dataTransfer.files]);
        }}>
        <p>Drop images and videos of what your bot made</p>
        <small>PNG, JPEG, WebP or MP4. Images up to 4 MB, videos up to 12 MB.</small>
        <button type="button" onClick={() => input.current?.click()}>Choose files</button>
        <input ref={input} type="file" hidden multiple accept="image/*,video/mp4,video/webm,video/quicktime" aria-label="Sample files"
          onChange={(e) => {
            add([...(e.target.files ?? [])]);
            e.target.value = "";
          }} />
      </div>
      {message && <p role="alert">{message}</p>}
      <ol className="bm-samples">
        {samples.map((s, i) => (
          <li key={s.id} draggable onDragStart={() => (dragged.current = i)} onDragOver={(e) => e.preventDefault()}
            onDrop={() => dragged.current !== null && move(dragged.current, i)}>
            {s.type === "video" ? <video src={s.preview} muted /> : <img src={s.preview} alt="" />}
            {i === cover && <span className="bm-status">Cover</span>}
            <input maxLength={200} aria-label={`Caption for sample ${i + 1}`} value={s.caption}
              placeholder="What is this? e.g. Slide 1 of a carousel for a coffee brand" onChange={(e) => caption(i, e.target.value)} />
            <button type="button" aria-pressed={i === cover} onClick={() => makeCover(i)}>{i === cover ? "Cover image" : "Make cover"}</button>
            <button type="button" disabled={i === 0} onClick={() => move(i, i - 1)}>Move earlier</button>
            <button type="button" disabled={i === samples.length - 1} onClick={() => move(i, i + 1)}>Move later</button>
            <button type="button" onClick={() => remove(i)}>Remove sample</button>
          </li>
        ))}
      </ol>
      <p className="bm-meter">
        {samples.length < minimum
          ? `${samples.length} of ${minimum} needed. Add ${minimum - samples.length} more.`
          : `${samples.length} samples. Ready.`}
        <small> {sizeMb(total)} MB of {sizeMb(TOTAL_LIMIT)} MB</small>
      </p>
      <ul className="bm-tips">
        <li><b>Show the result, not the prompt.</b> Buyers decide from the output. Screenshots of instructions do not sell.</li>
        <li><b>The cover sells it.</b> It is the card in the store. Pick your strongest piece.</li>
        <li><b>Mix formats.</b> A short video next to a few stills shows the range.</li>
        <li><b>Real outputs only.</b> Every sample must be something the bot actually made. We check before listing.</li>
      </ul>
    </div>
  );
}

const GRAPHICS = {
  thumbnail: {
    label: "Thumbnail", add: "Add thumbnail", limit: IMAGE_LIMIT,
    hint: "The main graphic on the card and the top of your page. 1200 x 750 or 16:9, under 4 MB.",
    sizeHint: (w: number) => (w < 1200 ? `This one is ${w} px wide. 1200 px or more stays sharp.` : ""),
  },
  icon: {
    label: "Icon", add: "Add icon", limit: MIB,
    hint: "Square, 256 x 256 or larger, under 1 MB. Sits next to the name.",
    sizeHint: (w: number, h: number) => (Math.abs(w - h) > 2 ? `This one is ${w} x ${h}. A square icon looks best.` : ""),
  },
};

/** Checks a chosen graphic; answers its data URL and a hint, or the error that refuses it. */
export async function readGraphic(kind: keyof typeof GRAPHICS, file: File, media: ListingMedia): Promise<{ data: string; hint: string } | { error: string }> {
  const g = GRAPHICS[kind];
  if (!GRAPHIC_TYPES.includes(file.type)) return { error: "Use a PNG, JPG, WebP, GIF or AVIF image." };
  if (file.size > g.limit) {
    return { error: `${g.label} must be under ${g.limit / MIB} MB. This one is ${(file.size / MIB).toFixed(1)} MB.` };
  }
  let data: string;
  try {
    data = await media.dataUrl(file);
  } catch (e) {
    return { error: e instanceof Error ? e.message : String(e) };
  }
  const size = await media.imageSize(data);
  return { data, hint: size ? g.sizeHint(size.width, size.height) : "" };
}

export function ListingGraphicPicker({ kind, value, media, set }: {
  kind: keyof typeof GRAPHICS; value: string; media: ListingMedia; set: (data: string) => void;
}) {
  const g = GRAPHICS[kind];
  const input = useRef<HTMLInputElement>(null);
  const [note, setNote] = useState<{ error: string } | { hint: string }>({ hint: "" });
  const take = async (file: File | undefined) => {
    if (!file) return;
    const read = await readGraphic(kind, file, media);
    if ("error" in read) setNote({ error: read.error });
    else {
      set(read.data);
      setNote({ hint: read.hint });
    }
  };
  return (
    <div className="bm-graphic" onDragOver={(e) => e.preventDefault()}
      onDrop={(e) => {
        e.preventDefault();
        void take(e.dataTransfer.files[0]);
      }}>
      {value ? <img src={value} alt={g.label} /> : <button type="button" onClick={() => input.current?.click()}>{g.add}</button>}
      <b>{g.label}</b>
      <small>{g.hint}</small>
      <button type="button" onClick={() => input.current?.click()}>{value ? "Replace" : "Upload"}</button>
      {value && <button type="button" onClick={() => set("")}>Remove</button>}
      <input ref={input} type="file" hidden accept={GRAPHIC_TYPES.join(",")} aria-label={`${g.label} file`}
        onChange={(e) => {
          void take(e.target.files?.[0]);
          e.target.value = "";
        }} />
      {"error" in note ? <p role="alert">{note.error}</p> : note.hint && <p>{note.hint}</p>}
    </div>
  );
}
