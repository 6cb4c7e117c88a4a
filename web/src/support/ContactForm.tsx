// The contact form of the support dialog: a message to the support staff,
// with up to three screenshots, posted to the team server.
import { type ClipboardEvent, type DragEvent, type KeyboardEvent, useEffect, useRef, useState } from "react";
import { api } from "../api";
import { supportEmailAddress } from "../api/pageSettings";
import { type Attached, MAX_IMAGES, IMAGE_TYPES, PLATFORM_LABELS, acceptImages, platformValue, randomId, readBase64 } from "./supportImages";

export const REQUEST_TYPES = [
  { value: "bug", label: "Bug" },
  { value: "feature", label: "Feature request" },
  { value: "question", label: "Question" },
];

const SENT_CLOSE_MS = 1400;
type SendState = "idle" | "sending" | "sent" | "error";
export type SubmitSupport = typeof api.submitSupport;

export function ContactForm({ initialType, prefill, email: knownEmail, version, onClose, onSending, submit = api.submitSupport }: {
  initialType: "help" | "bug";
  onSending: (sending: boolean) => void;
  prefill: string;
  email: string;
  version: string;
  onClose: () => void;
  submit?: SubmitSupport;
}) {
  const [email, setEmail] = useState(knownEmail);
  const [requestType, setRequestType] = useState(initialType === "bug" ? "bug" : "question");
  const [message, setMessage] = useState(prefill);
  const [state, setState] = useState<SendState>("idle");
  const [error, setError] = useState("");
  const [images, setImages] = useState<Attached[]>([]);
  const [notice, setNotice] = useState<string | null>(null);
  const [dragging, setDragging] = useState(false);
  const picker = useRef<HTMLInputElement>(null);
  const urls = useRef<Attached[]>([]);
  urls.current = images;
  const sending = state === "sending";
  useEffect(() => onSending(sending), [sending, onSending]);

  useEffect(() => () => urls.current.forEach((image) => URL.revokeObjectURL(image.url)), []);
  useEffect(() => {
    if (state !== "sent") return;
    const timer = setTimeout(onClose, SENT_CLOSE_MS);
    return () => clearTimeout(timer);
  }, [state, onClose]);

  const add = (files: File[]) => {
    const { accepted, notice: raised } = acceptImages(files, images.length);
    setImages([...images, ...accepted.map((file) => ({ id: randomId(), file, url: URL.createObjectURL(file) }))]);
    setNotice(raised);
  };
  const remove = (id: string) => {
    const image = images.find((i) => i.id === id);
    if (image) URL.revokeObjectURL(image.url);
    setImages(images.filter((i) => i.id !== id));
    setNotice(null);
  };

  const ready = email.trim() !== "" && message.trim() !== "" && !sending;
  const send = async () => {
    if (!ready) return;
    setState("sending");
    let encoded;
    try {
      encoded = await Promise.all(images.map(async ({ file }) => ({ name: file.name || "image", type: file.type, data: await readBase64(file) })));
    } catch {
      setError("Could not read one of the images. Remove it and try again.");
      return setState("error");
    }
    const answer = await submit({
      email: email.trim(), requestType, message: message.trim(), appVersion: version || "", platform: platformValue(), images: encoded,
    });
    if (answer?.ok === true) return setState("sent");
    setError(typeof answer?.error === "string" && answer.error ? answer.error : "Something went wrong. Please try again.");
    setState("error");
  };

  const onKey = (e: KeyboardEvent) => {
    if (e.key === "Enter" && (e.ctrlKey || e.metaKey)) {
      e.preventDefault();
      void send();
    }
  };
  const onPaste = (e: ClipboardEvent) => {
    const files = [...(e.clipboardData?.files ?? [])].filter((f) => f.type.startsWith("image/"));
    if (files.length === 0) return;
    e.preventDefault();
    add(files);
  };
  const onDrop = (e: DragEvent) => {
    e.preventDefault();
    setDragging(false);
    if (!sending) add([...e.dataTransfer.files]);
  };

  if (state === "sent") {
    return <p className="sd-sent" role="status"><span aria-hidden="true">✓</span> Thanks. Your message is on its way. We'll reply to your email.</p>;
  }
  const platform = platformValue();
  return (
    <form className="sd-form" onSubmit={(e) => { e.preventDefault(); void send(); }}>
      <label>Your email
        <input type="email" placeholder="you@example.com" value={email} disabled={sending} onChange={(e) => setEmail(e.target.value)} />
      </label>
      <fieldset disabled={sending}>
        <legend>What's this about?</legend>
        <div role="radiogroup" aria-label="What's this about?" className="sd-types">
          {REQUEST_TYPES.map((t) => (
            <label key={t.value}>
              <input type="radio" name="support-type" value={t.value} checked={requestType === t.value} onChange={() => setRequestType(t.value)} />
              {t.label}
            </label>
          ))}
        </div>
      </fieldset>
      <label>Message
        <textarea rows={6} autoFocus value={message} disabled={sending} onKeyDown={onKey} onPaste={onPaste}
          placeholder="Describe your issue, question, or idea…  (Cmd/Ctrl+Enter to send)" onChange={(e) => setMessage(e.target.value)} />
      </label>
      <div className={dragging && !sending ? "sd-drop on" : "sd-drop"} data-testid="drop-zone"
        onDragOver={(e) => { e.preventDefault(); if (!sending) setDragging(true); }} onDragLeave={() => setDragging(false)} onDrop={onDrop}>
        <button type="button" disabled={sending || images.length >= MAX_IMAGES} onClick={() => picker.current?.click()}>Attach images</button>
        <input ref={picker} type="file" hidden multiple accept={IMAGE_TYPES.join(",")} aria-label="Choose images"
          onChange={(e) => { add([...(e.target.files ?? [])]); e.target.value = ""; }} />
        <span className="b-hint">Optional. Drop or paste up to 3 images (PNG, JPG, WebP, 5 MB each).</span>
      </div>
      {images.length > 0 && (
        <div className="sd-thumbs">
          {images.map((image) => (
            <span key={image.id} className="sd-thumb">
              <img src={image.url} alt="" width={64} height={64} />
              <button type="button" aria-label={`Remove ${image.file.name || "image"}`} disabled={sending} onClick={() => remove(image.id)}>×</button>
            </span>
          ))}
        </div>
      )}
      {notice && <p className="b-error" role="alert">{notice}</p>}
      {requestType === "bug" && (
        <p className="sd-auto">Attached automatically:
          {version && <span className="b-tag">{`Tavro ${version}`}</span>}
          <span className="b-tag">{PLATFORM_LABELS[platform]}</span>
        </p>
      )}
      {state === "error" && (
        <p className="b-warn" role="alert">{`${error} You can also email us directly at ${supportEmailAddress()}.`}</p>
      )}
      <div className="b-actions">
        <button type="submit" disabled={!ready}>{sending ? "Sending…" : "Send message"}</button>
        <button type="button" disabled={sending} onClick={onClose}>Cancel</button>
      </div>
    </form>
  );
}
