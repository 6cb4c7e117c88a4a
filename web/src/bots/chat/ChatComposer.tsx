// The message box under the chat: an unsent text per bot and thread, send,
// steer or queue while the bot works, recall of earlier messages, the Think
// and Auto switches, the model menu, and Send or Stop.
import { type ClipboardEvent, type KeyboardEvent, type RefObject, useEffect, useRef, useState, useSyncExternalStore } from "react";
import { type AttachedFile, attachPaths, mergeAttached } from "../context/attachFiles";
import { dataFiles, pasteToAttach } from "../context/pasteFiles";
import { ContextChips } from "../context/ContextChips";
import { MentionList, StashList } from "../context/ContextLists";
import { DropOverlay } from "../context/DropOverlay";
import type { MentionBot } from "../context/mentions";
import { useComposerContext } from "../context/useComposerContext";
import { ChatModelMenu } from "../../models/ChatModelMenu";
import { DictateButton, type DictationControl } from "./DictateButton";
import { ComposerAttachments } from "../preview/ComposerAttachments";
import { platformKind, platformWords } from "../../ui";
import type { BotsCall } from "../../api/commandCall";
import { type BusyMode, readBusyMode, subscribePreference } from "../../api/replyPrefs";
import {
  autoTooltip, boxKey, busyStrip, enterOutcome, type LocalPick, localPick, messageText, otherMode, placeholderText, PREWARM_GAP_MS, readDraft,
  recall, writeDraft,
} from "./composerModel";
import { useGrowingBox } from "./useGrowingBox";

export type SendOptions = { text: string; attachments: string[]; mode: BusyMode | null; threads: { bot_id: string; run: string; title: string }[] };

type Props = {
  bot: { id: string; name: string; skip_approvals?: boolean } | null;
  call: BotsCall;
  running: boolean;
  onSend: (send: SendOptions) => Promise<unknown>;
  onStop: () => void;
  inputRef?: RefObject<HTMLTextAreaElement | null>;
  draft?: { text: string; n: number } | null;
  status?: string | null;
  threadKey: string | null;
  history: string[];
  placeholder?: string;
  onOpenModel?: () => void;
  onUseLocal?: (pick: LocalPick) => void;
  skipOn?: boolean;
  skipOwn?: boolean;
  skipDefault?: boolean;
  onToggleSkip?: () => void;
  allBots?: MentionBot[];
};

const NOTICE_MS = 4500;
const lastWarm = new Map<string, number>();

export function ChatComposer(props: Props) {
  const { bot, call, running, threadKey, history } = props;
  const own = useRef<HTMLTextAreaElement>(null);
  const box = props.inputRef ?? own;
  const key = bot ? boxKey(bot.id, threadKey) : null;
  const [text, setTextState] = useState(() => (key ? readDraft(key) : ""));
  const [browse, setBrowse] = useState(-1);
  const [notice, setNotice] = useState<{ text: string; ms: number } | null>(null);
  const [think, setThink] = useState<{ available?: boolean; on?: boolean } | null>(null);
  const [model, setModel] = useState<any>(null);
  const [sending, setSending] = useState(false);
  const [files, setFiles] = useState<AttachedFile[]>([]);
  const busyMode = useSyncExternalStore((l) => subscribePreference("busy", l), readBusyMode);
  const mac = platformKind() === "mac";
  const applied = useRef<number | null>(null);
  const dictation = useRef<DictationControl | null>(null);

  const setText = (next: string) => {
    setTextState(next);
    if (key) writeDraft(key, next);
  };
  const say = (text: string, ms = NOTICE_MS) => setNotice({ text, ms });
  const context = useComposerContext({
    bot, call, box, boxKey: key, threadKey, allBots: props.allBots ?? [], text, setText, files, setFiles, say,
  });
  useEffect(() => {
    setTextState(key ? readDraft(key) : "");
    setBrowse(-1);
    setFiles([]);
  }, [key]);
  useEffect(() => {
    const d = props.draft;
    if (!d || d.n === applied.current) return;
    applied.current = d.n;
    setText(d.text);
    setTimeout(() => {
      const el = box.current;
      if (!el) return;
      el.focus();
      el.setSelectionRange(d.text.length, d.text.length);
    }, 30);
  }, [props.draft]);
  useEffect(() => {
    if (!bot) return;
    setThink(null);
    call("bots_think", {}).then(setThink, () => setThink(null));
  }, [bot?.id]);
  useEffect(() => {
    if (!bot) return;
    call("bots_model_get", {}).then(setModel, () => setModel(null));
  }, [bot?.id, running]);
  useGrowingBox(box, text, 200);
  useEffect(() => {
    if (!notice) return;
    const timer = setTimeout(() => setNotice(null), notice.ms);
    return () => clearTimeout(timer);
  }, [notice]);

  const content = messageText(context.quotes.map((q) => q.text), text);
  const canSend = content !== "" || files.length > 0;
  const send = async (mode: BusyMode | null) => {
    if (!canSend || sending) return;
    const typed = text;
    const attached = files;
    const { quotes, threads } = context;
    setSending(true);
    dictation.current?.drop();
    setText("");
    setFiles([]);
    context.clear();
    setBrowse(-1);
    try {
      await props.onSend({
        text: content, attachments: attached.map((f) => f.path), mode: running ? mode ?? busyMode : null,
        threads: threads.map((t) => ({ bot_id: t.bot_id, run: t.run, title: t.title })),
      });
    } catch (e) {
      // The message did not go: the box gets back what the user typed.
      setText(typed);
      setFiles(attached);
      context.restore(quotes, threads);
      say(e instanceof Error && e.message ? e.message : "That didn't send. Try again.");
    } finally {
      setSending(false);
    }
  };

  const onKeyDown = (e: KeyboardEvent<HTMLTextAreaElement>) => {
    if (context.onKeyDown(e)) return;
    if (e.key === "Enter") {
      const outcome = enterOutcome(
        { shift: e.shiftKey, mod: e.metaKey || e.ctrlKey, composing: e.nativeEvent.isComposing },
        running, canSend, busyMode, context.mentionOpen,
      );
      if (outcome.act === "newline") return;
      e.preventDefault();
      if (outcome.act === "send") void send(outcome.mode);
      return;
    }
    if ((e.key === "ArrowUp" || e.key === "ArrowDown") && !e.shiftKey && !e.altKey && !e.metaKey && !e.ctrlKey) {
      const r = recall(e.key, history, browse, text, false);
      setBrowse(r.index);
      if (r.text === null) return;
      e.preventDefault();
      setText(r.text);
      const at = r.text.length;
      requestAnimationFrame(() => box.current?.setSelectionRange(at, at));
    }
  };

  const onPaste = (e: ClipboardEvent<HTMLTextAreaElement>) => {
    const taken = bot ? pasteToAttach(e.clipboardData) : null;
    if (!bot || !taken) return;
    e.preventDefault();
    void (async () => {
      const data = "files" in taken ? await dataFiles(taken.files) : [];
      const result = await attachPaths(call, bot.id, files, "paths" in taken ? taken.paths : [], data);
      setFiles((now) => mergeAttached(now, result.files));
      if (result.notice) say(result.notice);
    })();
  };

  const onChange = (value: string) => {
    setText(value);
    if (!bot || running || value.trim() === "") return;
    const last = lastWarm.get(bot.id) ?? 0;
    if (Date.now() - last <= PREWARM_GAP_MS) return;
    lastWarm.set(bot.id, Date.now());
    call("bots_prewarm", { id: bot.id }).catch(() => {});
  };

  const local = props.onUseLocal ? localPick(model) : null;
  const alt = otherMode(busyMode);
  const shortcut = mac ? "⌘Enter" : "Ctrl+Enter";
  const sendLabel = running && canSend ? (busyMode === "steer" ? "Send and steer" : "Send to queue") : "Send";
  const flipThink = () => {
    if (!think) return;
    const was = think;
    setThink({ ...think, on: !think.on });
    call("bots_think", { on: !was.on }).then(setThink, () => setThink(was));
  };

  return (
    <div className="c-composer">
      {notice && <div className="c-notice" role="status">{notice.text}</div>}
      {running && busyStrip(props.status) && (
        <div className="c-busy-strip" role="status">
          The server is busy. You're in line, it answers as soon as it can.
          <button type="button" className="btn btn-small" onClick={props.onStop}>Stop</button>
          {local && (
            <button type="button" className="btn btn-small" onClick={() => props.onUseLocal?.(local)}>
              {`Use ${local.label} on this ${platformWords().machine}`}
            </button>
          )}
        </div>
      )}
      <DropOverlay enabled={Boolean(bot)} onPaths={(paths) => void context.attach(paths)} />
      <MentionList rows={context.rows} highlight={context.highlight} onHover={context.setHighlight} onTake={context.take} />
      {context.stash && (
        <StashList items={context.stash} onBring={(item) => {
          dictation.current?.drop();
          void context.bringBack(item);
        }} onDelete={context.removeFromStash} onClose={context.closeStash} />
      )}
      <ComposerAttachments files={files} onRemove={(path) => setFiles((l) => l.filter((f) => f.path !== path))} />
      <ContextChips quotes={context.quotes} threads={context.threads} call={call}
        onRemoveQuote={context.removeQuote} onRemoveThread={context.removeThread} />
      <textarea ref={box} value={text} rows={1} aria-label={bot ? `Message ${bot.name}` : "Message"}
        placeholder={placeholderText(bot, running, busyMode, props.placeholder)}
        aria-keyshortcuts={running && canSend ? (mac ? "Meta+Enter" : "Control+Enter") : undefined}
        onChange={(e) => onChange(e.target.value)} onKeyDown={onKeyDown} onPaste={onPaste} {...context.boxProps} />
      <div className="c-tools">
        {bot && (
          <>
            <button type="button" className="c-tool" aria-label="Attach files" title="Attach files" onClick={() => void context.attachFromDialog()}>+</button>
            <button type="button" className="c-tool" aria-label="Bring in a bot or thread" title="Bring in a bot or a thread (@)"
              onClick={context.insertMention}>@</button>
          </>
        )}
        {bot && model && (
          // The settings view above is no chat model view: the menu keeps its own.
          <ChatModelMenu bot={bot} model={model} view={null} setView={() => {}} reload={() => {}}
            onOpenModelSettings={props.onOpenModel} threadKey={threadKey} compact hotkey />
        )}
        {think?.available && (
          <button type="button" className={`c-switch${think.on ? " on" : ""}`} aria-pressed={Boolean(think.on)} onClick={flipThink}
            title={think.on ? "Thinks before answering: slower, better for writing. Click to answer fast." : "Answers fast without thinking. Click to let it think first."}>
            Think
          </button>
        )}
        {bot && props.onToggleSkip && (
          <button type="button" className={`c-switch${props.skipOn ? " on" : ""}${props.skipOwn ? " own" : ""}`} aria-pressed={Boolean(props.skipOn)}
            aria-label={threadKey ? "Skip approvals in this thread" : "Skip approvals by default"} onClick={props.onToggleSkip}
            title={autoTooltip(bot.name, threadKey !== null, Boolean(props.skipOn), Boolean(props.skipOwn), Boolean(props.skipDefault))}>
            Auto
          </button>
        )}
        <DictateButton text={text} setText={setText} onNotice={say} resetKey={bot?.id} control={dictation} />
        {running && canSend && (
          <span className="c-hint">{`Enter to ${busyMode}, ${shortcut} to ${alt}`}</span>
        )}
        {running && !canSend ? (
          <button type="button" className="btn c-stop" onClick={props.onStop}>Stop</button>
        ) : (
          <button type="button" className="btn btn-primary c-send" disabled={!canSend || sending} onClick={() => void send(null)}>{sendLabel}</button>
        )}
      </div>
    </div>
  );
}
