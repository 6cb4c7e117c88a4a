// The icon picker: a mark, an emoji, a pack picture or an uploaded picture
// cropped to a square, saved through the bot routes.
import { useEffect, useRef, useState } from "react";
import { HAS_DESKTOP_SHELL } from "../../api";
import { useDragDropEvents } from "../../api/dragDrop";
import { chooseFile } from "../../api/windowControls";
import { BotMark } from "../../ui/BotMark";
import { ICON_PACKS, packPicture, SLOTS, TINTS } from "../../ui/botLooks";
import type { Bot } from "../data/useBotsData";
import type { DialogSeams } from "./BotDialogs";
import { type Crop, clampOffset, drawIcon, placement } from "./iconCrop";
import {
  choiceOf, EMOJI, hasOwnLook, iconArgs, type IconChoice, isPicturePath, MARKS, PICTURE_EXTENSIONS, PICTURE_TYPES, previewAvatar,
} from "./iconChoice";
import { Modal } from "./Modal";

const STAGE = 168;
const UNREADABLE = "That picture could not be opened.";
const WRONG_KIND = "Pick a PNG, JPG, WebP, GIF or SVG picture.";
const PACKS = ICON_PACKS.filter((p) => p.id !== "default");

type Picture = { url: string; width: number; height: number } | null;

export function IconPicker({ bot, seams, close, draw = drawIcon }: {
  bot: Bot;
  seams: DialogSeams;
  close: () => void;
  draw?: (url: string, crop: Crop) => Promise<string>;
}) {
  const [choice, setChoice] = useState<IconChoice>(() => choiceOf(bot.avatar));
  const [tab, setTab] = useState(() => (choice.kind === "pack" ? choice.pack : "marks"));
  const [picture, setPicture] = useState<Picture>(null);
  const [zoom, setZoom] = useState(1);
  const [offset, setOffset] = useState({ x: 0, y: 0 });
  const [over, setOver] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState("");
  const fileInput = useRef<HTMLInputElement>(null);
  const drag = useRef<{ x: number; y: number; from: { x: number; y: number } } | null>(null);

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== "Escape") return;
      e.stopPropagation();
      e.preventDefault();
      close();
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, [close]);

  const uploadUrl = choice.kind === "upload" ? choice.url : null;
  const crop = (o = offset, z = zoom): Crop => ({ width: picture?.width ?? 1, height: picture?.height ?? 1, zoom: z, offset: o });
  const pick = (next: IconChoice) => {
    setChoice(next);
    setPicture(null);
    setError("");
  };
  const loadUrl = (url: string) => {
    setError("");
    setPicture(null);
    setZoom(1);
    setOffset({ x: 0, y: 0 });
    setChoice({ kind: "upload", url });
  };
  const loadPath = async (path: string) => {
    if (!isPicturePath(path)) return setError(WRONG_KIND);
    try {
      const answer = await seams.call("bots_icon_source", { path });
      if (typeof answer?.mime !== "string" || typeof answer?.data !== "string") throw new Error(UNREADABLE);
      loadUrl(`data:${answer.mime};base64,${answer.data}`);
    } catch (e) {
      setError(e instanceof Error && e.message ? e.message : UNREADABLE);
    }
  };
  const loadFile = (file: File | undefined) => {
    if (!file) return;
    if (!PICTURE_TYPES.includes(file.type)) return setError(WRONG_KIND);
    const reader = new FileReader();
    reader.onload = () => (typeof reader.result === "string" ? loadUrl(reader.result) : setError(UNREADABLE));
    reader.onerror = () => setError(UNREADABLE);
    reader.readAsDataURL(file);
  };
  const browse = async () => {
    if (!HAS_DESKTOP_SHELL) return fileInput.current?.click();
    try {
      const path = await chooseFile("Pictures", PICTURE_EXTENSIONS);
      if (path) await loadPath(path);
    } catch {
      setError(UNREADABLE);
    }
  };

  // Files dragged from the system arrive as the desktop program's drag
  // events, with their paths; the page's own drop events carry none.
  useDragDropEvents((event) => {
    setOver(event.type === "enter" || event.type === "over");
    if (event.type === "drop" && event.paths[0]) void loadPath(event.paths[0]);
  });

  const zoomTo = (z: number) => {
    setZoom(z);
    setOffset((o) => clampOffset(crop(o, z)));
  };
  const onMove = (e: React.MouseEvent) => {
    const from = drag.current;
    if (!from || !picture) return;
    setOffset(clampOffset(crop({ x: from.from.x + (e.clientX - from.x) / STAGE, y: from.from.y + (e.clientY - from.y) / STAGE })));
  };

  const save = async () => {
    if (choice.kind === "kept") return close();
    setBusy(true);
    setError("");
    try {
      const args = choice.kind === "upload" ? { image: await draw(choice.url!, crop()) } : iconArgs(choice);
      await seams.call("bots_set_icon", { id: bot.id, ...args });
      seams.reloadBots();
      seams.toast(choice.kind === "default" ? `${bot.name} has its own mark again` : `New icon for ${bot.name}`);
      close();
    } catch (e) {
      setError(e instanceof Error && e.message ? e.message : "That did not save.");
      setBusy(false);
    }
  };

  const tinted = choice.kind === "emoji" || choice.kind === "cut";
  const tint = tinted ? choice.tint : undefined;
  const at = picture && placement(crop(), STAGE);
  return (
    <Modal label="Change icon" onClose={close} className="b-icon-picker">
      <h2>Change icon</h2>
      <div className="ip-stage" style={{ width: STAGE, height: STAGE }} data-testid="crop-stage"
        onMouseDown={(e) => picture && (drag.current = { x: e.clientX, y: e.clientY, from: offset })}
        onMouseMove={onMove} onMouseUp={() => (drag.current = null)} onMouseLeave={() => (drag.current = null)}>
        {uploadUrl ? (
          <img src={uploadUrl} alt="" draggable={false}
            style={at ? { position: "absolute", left: at.left, top: at.top, width: at.width, height: at.height } : { visibility: "hidden" }}
            onLoad={(e) => setPicture({ url: uploadUrl, width: e.currentTarget.naturalWidth, height: e.currentTarget.naturalHeight })}
            onError={() => {
              setChoice({ kind: "upload", url: null });
              setError(UNREADABLE);
            }} />
        ) : (
          <BotMark bot={{ ...bot, avatar: previewAvatar(choice, bot.avatar) }} size={96} state="idle" />
        )}
      </div>
      {picture && (
        <label>Zoom
          <input type="range" min={1} max={3} step={0.01} value={zoom} onChange={(e) => zoomTo(Number(e.target.value))} />
        </label>
      )}
      <button type="button" className={`ip-drop${over ? " over" : ""}`} onClick={() => void browse()}
        onDragOver={(e) => {
          e.preventDefault();
          setOver(true);
        }}
        onDragLeave={() => setOver(false)}
        onDrop={(e) => {
          e.preventDefault();
          setOver(false);
          if (!HAS_DESKTOP_SHELL) loadFile(e.dataTransfer.files[0]);
        }}>
        <strong>{over ? "Drop it here" : uploadUrl ? "Use another picture" : "Upload a picture"}</strong>
        <span>Drop one here, or click to choose. PNG, JPG, WebP, GIF or SVG.</span>
      </button>
      <input ref={fileInput} type="file" hidden accept={PICTURE_TYPES.join(",")} data-testid="icon-file"
        onChange={(e) => loadFile(e.target.files?.[0])} />
      <div className="bd-tabs" role="tablist">
        {[{ id: "marks", name: "Marks" }, ...PACKS].map((p) => (
          <button key={p.id} type="button" role="tab" aria-selected={tab === p.id} onClick={() => setTab(p.id)}>{p.name}</button>
        ))}
      </div>
      {tab === "marks" ? (
        <div className="ip-looks">
          <div className="ip-grid">
            {MARKS.map((cut) => (
              <button key={cut} type="button" aria-label={`Mark ${cut}`} aria-pressed={choice.kind === "cut" && choice.cut === cut}
                onClick={() => pick({ kind: "cut", cut, tint })}>
                <BotMark bot={{ id: cut, avatar: { cut } }} size={32} state="idle" />
              </button>
            ))}
          </div>
          <h3>Emoji</h3>
          <div className="ip-grid">
            {EMOJI.map((emoji) => (
              <button key={emoji} type="button" aria-label={`Emoji ${emoji}`} aria-pressed={choice.kind === "emoji" && choice.emoji === emoji}
                onClick={() => pick({ kind: "emoji", emoji, tint })}>{emoji}</button>
            ))}
          </div>
          <h3>Colour</h3>
          <div className="ip-grid">
            {[undefined, ...TINTS].map((t) => (
              <button key={t ?? "none"} type="button" aria-label={t ? `Colour ${t}` : "No colour"} disabled={!tinted}
                title={tinted ? undefined : "Pick a mark or an emoji first"} aria-pressed={tinted && tint === t}
                className={t ? `ip-tint bm-t-${t}` : "ip-tint"}
                onClick={() => tinted && setChoice({ ...choice, tint: t })}>{t ? "" : "No colour"}</button>
            ))}
          </div>
        </div>
      ) : (
        <div className="ip-grid">
          {SLOTS.map(([slot]) => (
            <button key={slot} type="button" aria-label={slot} aria-pressed={choice.kind === "pack" && choice.pack === tab && choice.pic === slot}
              onClick={() => pick({ kind: "pack", pack: tab, pic: slot })}>
              <img src={packPicture(tab, slot)} alt="" width={40} height={40} />
            </button>
          ))}
        </div>
      )}
      {error && <p className="ip-error" role="alert">{error}</p>}
      <div className="dialog-actions">
        <button type="button" className="btn" disabled={choice.kind === "default" && !hasOwnLook(bot.avatar)}
          onClick={() => pick({ kind: "default" })}>Reset to default</button>
        <button type="button" className="btn primary" disabled={busy || (choice.kind === "upload" && !picture)} onClick={() => void save()}>
          {busy ? "Saving" : "Save"}
        </button>
      </div>
      <p className="b-hint">{`Saved on this computer only, in ${bot.name}'s folder.`}</p>
    </Modal>
  );
}
