// The listing editor: one bot described for the marketplace in six steps,
// saved as a draft at any time and finally sent for review.
import { useEffect, useRef, useState } from "react";
import type { ShowToast } from "../ui/toast";
import { addSamples, basicsDone, type MarketplaceTerms, type Sample, stepChecks } from "./listingChecks";
import {
  buildPayload, dollarsText, extraFilePath, formFromListing, type ListingForm, type Media, moveSample,
  newForm, removeSample, sampleFileName,
} from "./listingForm";
import { BROWSER_MEDIA, fileFromDataUrl, type ListingMedia } from "./listingMedia";
import { ListingSkillPanel, type SkillSeams } from "./ListingSkillPanel";
import { DemoStep, DoesStep, Field, PriceStep, StepHead } from "./ListingSteps";
import { errorText, listOf } from "./marketModel";
import { formatMoney, isAcceptableVideoUrl } from "./marketRules";
import { ListingGraphicPicker, SampleUploader } from "./SampleUploader";

type Call = (route: string, args?: Record<string, unknown>) => Promise<any>;
type OwnBot = { id: string; name?: string; instructions?: string; role?: string };

const STEPS = ["Basics", "Samples", "Demo conversation", "What it does", "Price", "Review and submit"];
const CHECK_KEYS = ["basics", "samples", "demo", "does", "price"] as const;

export type ListingEditorProps = {
  id: string | null; terms: MarketplaceTerms; toast: ShowToast; call: Call; open: (url: string) => Promise<unknown>;
  back: () => void; done: () => void; media?: ListingMedia; skill?: SkillSeams;
};

export function ListingEditor({ id, terms, toast, call, open, back, done, media = BROWSER_MEDIA, skill }: ListingEditorProps) {
  const [form, setForm] = useState<ListingForm>(newForm);
  const [samples, setSamples] = useState<Sample[]>([]);
  const [cover, setCover] = useState(0);
  const [thumbnail, setThumbnail] = useState("");
  const [icon, setIcon] = useState("");
  const [changed, setChanged] = useState({ samples: false, thumbnail: false, icon: false });
  const [step, setStep] = useState(0);
  const [priceText, setPriceText] = useState("29");
  const [agreed, setAgreed] = useState(false);
  const [busy, setBusy] = useState<"save" | "submit" | null>(null);
  const [error, setError] = useState("");
  const [sampleMessage, setSampleMessage] = useState("");
  const [savedAt, setSavedAt] = useState<number | null>(null);
  const [loading, setLoading] = useState(id !== null);
  const [ownBots, setOwnBots] = useState<OwnBot[]>([]);
  const nextSample = useRef(0);
  const sampleId = () => `s${++nextSample.current}`;
  const patch = (p: Partial<ListingForm>) => setForm((f) => ({ ...f, ...p }));

  useEffect(() => {
    call("bots_list").then(
      (answer) => setOwnBots(listOf<OwnBot & { archived?: boolean }>(answer?.bots).filter((b) => b && typeof b.id === "string" && !b.archived)),
      () => {},
    );
    if (id === null) return;
    let gone = false;
    (async () => {
      try {
        const listing = await call("bots_market_listing", { id });
        if (gone) return;
        const filled = formFromListing({ ...listing, id: listing?.id ?? id });
        setForm(filled);
        setPriceText(dollarsText(filled.priceCents));
        setSamples(listOf<{ type?: string; data?: string; caption?: string }>(listing?.samples)
          .filter((s) => typeof s?.data === "string")
          .map((s, i) => {
            const file = fileFromDataUrl(s.data as string, sampleFileName(s.data as string, i + 1));
            return { id: sampleId(), type: s.type === "video" ? "video" : "image", file, preview: media.previewOf(file), caption: s.caption ?? "" };
          }));
        setCover(typeof listing?.cover === "number" ? listing.cover : 0);
        setThumbnail(typeof listing?.thumbnail === "string" ? listing.thumbnail : "");
        setIcon(typeof listing?.icon === "string" ? listing.icon : "");
      } catch (e) {
        if (!gone) setError(errorText(e));
      } finally {
        if (!gone) setLoading(false);
      }
    })();
    return () => {
      gone = true;
    };
  }, [id]);

  const checks = stepChecks(form, samples, terms);
  const allHold = CHECK_KEYS.every((k) => checks[k]);
  const range = `${formatMoney(terms.minCents)} to ${formatMoney(terms.maxCents)}`;
  const videoOk = isAcceptableVideoUrl(form.videoUrl);
  const captioned = samples.filter((s) => s.caption.trim().length >= 2).length;
  const turns = form.demo.filter((t) => t.text.trim()).length;

  const collectMedia = async (): Promise<Media> => {
    const isNew = !form.id;
    let sent: Media["samples"] = null;
    if (changed.samples || (isNew && samples.length > 0)) {
      sent = [];
      for (const s of samples) {
        const data = await media.dataUrl(s.file);
        const poster = s.type === "video" ? await media.videoPoster(s.file) : null;
        sent.push({ type: s.type, data, caption: s.caption.trim(), ...(poster ? { poster } : {}) });
      }
    }
    return {
      samples: sent, cover,
      thumbnail: changed.thumbnail || (isNew && thumbnail) ? thumbnail : null,
      icon: changed.icon || (isNew && icon) ? icon : null,
    };
  };

  const save = async (submit: boolean) => {
    if (!form.id && form.name.trim().length < 2) {
      setError("Give the bot a name first.");
      setStep(0);
      return;
    }
    setBusy(submit ? "submit" : "save");
    setError("");
    try {
      let mediaPart: Media;
      try {
        mediaPart = await collectMedia();
      } catch {
        throw new Error("Could not read a sample file.");
      }
      const answer = await call("bots_market_save", buildPayload(form, mediaPart, submit));
      patch({ id: typeof answer?.id === "string" ? answer.id : form.id });
      setChanged({ samples: false, thumbnail: false, icon: false });
      setSavedAt(Date.now());
      if (submit) {
        toast("Sent for review");
        done();
      } else toast("Draft saved");
    } catch (e) {
      setError(errorText(e));
    } finally {
      setBusy(null);
    }
  };

  const changeSamples = (next: { samples: Sample[]; cover?: number }) => {
    setSamples(next.samples);
    if (next.cover !== undefined) setCover(next.cover);
    setChanged((c) => ({ ...c, samples: true }));
  };
  const addFiles = async (files: File[]) => {
    let extra = form.extraFiles;
    for (const file of files) {
      const placed = extraFilePath(file);
      if ("error" in placed) {
        setError(placed.error);
        continue;
      }
      const content = await media.textOf(file);
      extra = [...extra.filter((f) => f.path !== placed.path), { path: placed.path, content }];
    }
    patch({ extraFiles: extra });
  };

  const chips = [
    `${basicsDone(form)} of 6 done`,
    `${Math.min(samples.length, terms.minSamples)} of ${terms.minSamples} needed`,
    `${turns} ${turns === 1 ? "turn" : "turns"}`,
    `${form.capabilities.length} ${form.capabilities.length === 1 ? "capability" : "capabilities"}${form.category ? "" : ", no category"}`,
  ];
  const reviewRows = [
    checks.basics ? "Name, tagline, description and publisher" : `Basics: ${chips[0]}`,
    `${captioned} captioned ${captioned === 1 ? "sample" : "samples"}${captioned >= terms.minSamples ? "" : `, ${terms.minSamples} needed`}`
      + `${thumbnail ? ", thumbnail" : ""}${icon ? ", icon" : ""}${form.videoUrl.trim() ? (videoOk ? ", demo video" : ", fix the video link") : ""}`,
    `Sample conversation, ${chips[2]}`,
    `${form.capabilities.length} capabilities${form.category ? `, category ${form.category}` : ", pick a category"}`,
    formatMoney(form.priceCents),
  ];

  const panel = [
    <>
      <StepHead title="The basics" ok={checks.basics} chip={chips[0]} line="Pick the bot, then say what the buyer gets." />
      {ownBots.length > 0 && (
        <Field label="Start from one of your bots">
          <select value="" onChange={(e) => {
            const bot = ownBots.find((b) => b.id === e.target.value);
            if (!bot) return;
            setForm((f) => ({
              ...f, name: f.name || (bot.name ?? ""), instructions: f.instructions || (bot.instructions ?? ""), tagline: f.tagline || (bot.role ?? ""),
            }));
          }}>
            <option value="">Choose a bot</option>
            {ownBots.map((b) => <option key={b.id} value={b.id}>{b.name}</option>)}
          </select>
        </Field>
      )}
      <Field label="Name"><input maxLength={60} value={form.name} onChange={(e) => patch({ name: e.target.value })} /></Field>
      <Field label="Tagline" hint="One line. Lead with the result, not the features.">
        <input maxLength={120} value={form.tagline} onChange={(e) => patch({ tagline: e.target.value })} />
      </Field>
      <Field label="Description"><textarea rows={4} maxLength={4000} value={form.description} onChange={(e) => patch({ description: e.target.value })} /></Field>
      <Field label="Your name or company"><input value={form.publisherName} onChange={(e) => patch({ publisherName: e.target.value })} /></Field>
      <Field label="Website"><input placeholder="https://" value={form.publisherWebsite} onChange={(e) => patch({ publisherWebsite: e.target.value })} /></Field>
      <Field label="Or LinkedIn page">
        <input placeholder="https://www.linkedin.com/in/" value={form.publisherLinkedin} onChange={(e) => patch({ publisherLinkedin: e.target.value })} />
      </Field>
      <Field label="instructions.md" hint="What the bot does and how. Buyers get this file. Never put passwords or keys in it.">
        <textarea rows={6} className="mono" value={form.instructions} onChange={(e) => patch({ instructions: e.target.value })} />
      </Field>
    </>,
    <>
      <StepHead title="Samples" ok={checks.samples} chip={chips[1]} line="A main graphic, then real outputs, each with a caption." />
      <ListingGraphicPicker kind="thumbnail" value={thumbnail} media={media} set={(d) => {
        setThumbnail(d);
        setChanged((c) => ({ ...c, thumbnail: true }));
      }} />
      <ListingGraphicPicker kind="icon" value={icon} media={media} set={(d) => {
        setIcon(d);
        setChanged((c) => ({ ...c, icon: true }));
      }} />
      <Field label="Demo video link Optional"
        hint={videoOk ? "A YouTube, Loom, Vimeo or Wistia link. A screen recording of one real task works best." : undefined}>
        <input type="url" placeholder="https://www.loom.com/share/..." value={form.videoUrl} onChange={(e) => patch({ videoUrl: e.target.value })} />
      </Field>
      {!videoOk && <p role="alert">Use a YouTube, Loom, Vimeo or Wistia link.</p>}
      <h3>Samples</h3>
      <p>Real outputs, each with a caption. The first one is the cover{thumbnail ? " when there is no thumbnail" : ""}.</p>
      <SampleUploader samples={samples} cover={cover} minimum={terms.minSamples} message={sampleMessage}
        add={(files) => {
          const added = addSamples(samples, files, sampleId, media.previewOf);
          setSampleMessage(added.message);
          if (added.samples.length !== samples.length) changeSamples({ samples: added.samples });
        }}
        caption={(at, text) => changeSamples({ samples: samples.map((s, i) => (i === at ? { ...s, caption: text } : s)) })}
        makeCover={(at) => changeSamples({ samples, cover: at })}
        move={(from, to) => changeSamples(moveSample(samples, cover, from, to))}
        remove={(at) => {
          media.release(samples[at].preview);
          changeSamples(removeSample(samples, cover, at));
        }} />
      {samples.some((s) => s.caption.trim() === "") && <p>Give every sample a short caption.</p>}
    </>,
    <>
      <StepHead title="A sample conversation" ok={checks.demo} chip={chips[2]}
        line={`Show a buyer asking and the bot answering. ${terms.minDemoTurns} turns or more.`} />
      <DemoStep form={form} patch={patch} terms={terms} />
    </>,
    <>
      <StepHead title="What it does" ok={checks.does} chip={chips[3]} line={`Short lines a buyer can scan. ${terms.minCapabilities} or more.`} />
      <DoesStep form={form} patch={patch} terms={terms} addFiles={(files) => void addFiles(files)} />
    </>,
    <>
      <StepHead title="Price" ok={checks.price} chip={formatMoney(form.priceCents)} line={`One price, paid once. Free, or ${range}.`} />
      <PriceStep form={form} patch={patch} priceText={priceText} setPriceText={setPriceText} ok={checks.price} range={range} />
    </>,
    <>
      <header className="bm-step-head"><h2>Review and submit</h2><p>We review every bot before it goes live.</p></header>
      <ul className="bm-review">
        {reviewRows.map((row, i) => (
          <li key={i}>
            <span aria-label={checks[CHECK_KEYS[i]] ? "Done" : "Needs work"}>{checks[CHECK_KEYS[i]] ? "✓" : "⚠"}</span> {row}
            <button type="button" aria-label={`Edit ${STEPS[i]}`} onClick={() => setStep(i)}>Edit</button>
          </li>
        ))}
      </ul>
      {form.liveVersion && (
        <Field label="What's new in this update">
          <textarea maxLength={500} value={form.whatsNew} onChange={(e) => patch({ whatsNew: e.target.value })}
            placeholder="Buyers see this when they update. Example: added a weekly summary and fixed the date format." />
        </Field>
      )}
      <label><input type="checkbox" checked={agreed} onChange={(e) => setAgreed(e.target.checked)} /> The samples are real outputs from this bot, and it holds no passwords or keys.</label>
    </>,
  ][step];

  const last = step === STEPS.length - 1;
  return (
    <div className="bm-editor-page">
      <button type="button" className="link bm-back" onClick={back}>Marketplace</button>
      <header className="bm-head">
        <div>
          <h1>{form.id ? `Edit ${form.name || "listing"}` : "List your bot"}</h1>
          {form.liveVersion && <p>v{form.liveVersion} stays on sale while we review your changes. Buyers get the new files once approved.</p>}
        </div>
        {savedAt !== null && <span>Saved</span>}
        <button type="button" disabled={busy !== null || loading} onClick={() => void save(false)}>{busy === "save" ? "Saving..." : "Save draft"}</button>
      </header>
      {error && <p role="alert">{error}</p>}
      {loading && <p>Loading your listing...</p>}
      <ListingSkillPanel toast={toast} open={open} seams={skill} />
      <div className="bm-editor">
        <nav className="bm-steps" aria-label="Steps">
          {STEPS.map((name, i) => (
            <button key={name} type="button" aria-current={i === step ? "step" : undefined} onClick={() => setStep(i)}>
              <span>{i !== step && i < CHECK_KEYS.length && checks[CHECK_KEYS[i]] ? "✓" : i + 1}</span> {name}
            </button>
          ))}
        </nav>
        <section className="bm-step">
          {panel}
          <footer>
            {step > 0 && <button type="button" onClick={() => setStep(step - 1)}>Back</button>}
            {last ? (
              <button type="button" disabled={!allHold || !agreed || busy !== null} onClick={() => void save(true)}>
                {busy === "submit" ? "Uploading..." : "Submit for review"}
              </button>
            ) : <button type="button" onClick={() => setStep(step + 1)}>Next: {STEPS[step + 1].toLowerCase()}</button>}
          </footer>
        </section>
        <aside className="bm-preview" aria-label="Buyers will see">
          <h3>Buyers will see</h3>
          <div className="bm-card">
            <div className="bm-cover">
              {thumbnail ? <img src={thumbnail} alt="" /> : samples[cover] ? <img src={samples[cover].preview} alt="" /> : <span className="bm-picture" />}
            </div>
            <span className="bm-corner">{form.priceCents === 0 ? "Free" : form.category || "Category"}</span>
            <span className="bm-card-body">
              <span className="bm-card-name">{icon && <img className="bm-icon" src={icon} alt="" width={28} height={28} />} <b>{form.name || "Your bot's name"}</b></span>
              <span className="bm-tagline">{form.tagline || "One line on what the buyer gets."}</span>
            </span>
            <span className="bm-card-foot">{formatMoney(form.priceCents)}</span>
          </div>
          <p>It also gets its own page on the marketplace's web site, with your samples, the demo and a FAQ.</p>
        </aside>
      </div>
    </div>
  );
}
