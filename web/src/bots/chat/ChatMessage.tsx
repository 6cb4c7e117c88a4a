// One message of the timeline: the card its kind asks for, or the reply
// stack (thinking, steps, the bubble, the took line, errors and questions).
import { type ComponentProps, useState } from "react";
import { SentContext } from "../context/SentContext";
import { EmailDraftCard } from "../email/EmailDraftCard";
import { FilesBlock } from "../preview/FilesBlock";
import { ChatMarkdown } from "../preview/ChatMarkdown";
import type { OutputWindow } from "../preview/messageFiles";
import type { BotsCall } from "../../api/commandCall";
import type { BotMessage } from "../data/threadModel";
import type { LiveMaps } from "../data/useActiveBot";
import { BriefReply, useReplyStyle } from "./BriefReply";
import { boldMediaPaths } from "./cardTexts";
import { quickAnswers, splitReply, stripMarkers } from "./chatPrefs";
import { EditResendBox } from "./EditResendBox";
import { ErrorCard } from "./ErrorCards";
import { HandoffList } from "./HandoffList";
import { AskedByBotCard, ContentSetCard, ContextMarker, NoteLine, RoutineRunCard } from "./OtherCards";
import { ApprovalMessageCard, type OnDecide } from "./PermissionCards";
import { type OnAnswer, QuestionCard } from "./QuestionCard";
import { CopyReplyButton, LearnedLine, MemoryChip, StepStrip, ThinkingBlock, TookLine } from "./replyParts";
import { ASK_BOT, type EditState, isStreaming, replyText, thinkingText } from "./timelineModel";

type BotRef = { id: string; name: string; folder?: string; [k: string]: unknown };

export type MessageHandlers = {
  call: BotsCall;
  onAnswer?: OnAnswer;
  onDecide?: OnDecide;
  onRetry?: () => void;
  onCancelRetry?: (id: number) => void;
  onApproveAll?: (setId: string) => Promise<unknown>;
  onSuggest?: (text: string) => void;
  openModel?: () => void;
  openSettings?: (section: string) => void;
  onOpenThread?: (bot: string, run: string) => void;
  onOpenApprovals?: () => void;
  onEmail?: ComponentProps<typeof EmailDraftCard>["onEmail"];
};

type Props = MessageHandlers & {
  message: BotMessage;
  bot: BotRef | null;
  allBots: BotRef[];
  live: LiveMaps;
  queued: boolean;
  edit: EditState;
  contentSets: { id: string; waiting?: number }[] | null;
  win?: OutputWindow | null;
};

export function ChatMessage(props: Props) {
  const { message: m } = props;
  const d = m.data ?? {};
  if (m.role === "user" && d.from_bot) return <AskedByBotCard message={m} allBots={props.allBots} onOpenThread={props.onOpenThread} />;
  if (m.role === "system" && d.marker === "session") return <ContextMarker message={m} />;
  if (m.kind === "content") return <ContentSetCard message={m} sets={props.contentSets} onOpenApprovals={props.onOpenApprovals} onApproveAll={props.onApproveAll} />;
  if (m.kind === "email" && props.onEmail) return <EmailDraftCard message={m} botName={props.bot?.name ?? null} onEmail={props.onEmail} />;
  if (m.kind === "routine") return <RoutineRun {...props} />;
  if (m.kind === "approval") return <ApprovalMessageCard message={m} bot={props.bot} onDecide={props.onDecide} />;
  if (m.kind === "note") return <NoteLine message={m} openSettings={props.openSettings} />;
  if (m.kind === "error" || (d.error && !m.text)) return <Error {...props} />;
  return m.role === "user" ? <UserMessage {...props} /> : <ReplyStack {...props} />;
}

function Error(props: Props & { routine?: boolean }) {
  const m = props.message;
  return <ErrorCard data={m.data ?? {}} messageId={m.id} bot={props.bot} call={props.call} onRetry={props.onRetry}
    onCancelRetry={props.onCancelRetry} openModel={props.openModel} routine={props.routine} />;
}

function RoutineRun(props: Props) {
  const m = props.message;
  return (
    <div className="c-routine-run">
      <RoutineRunCard message={m} />
      {(m.text || props.live.text[m.id]) && <ReplyBody {...props} />}
      {!isStreaming(m) && <FilesBlock bot={props.bot} text={replyText(m, props.live)} win={props.win} />}
      {m.data?.error && <Error {...props} routine />}
    </div>
  );
}

function UserMessage({ message: m, bot, queued, edit, call }: Props) {
  const [editing, setEditing] = useState(false);
  const d = m.data ?? {};
  const files = (d.attachments ?? []) as string[];
  if (editing && bot) return <EditResendBox message={m} botId={bot.id} call={call} done={() => setEditing(false)} />;
  return (
    <div className="c-user">
      {(files.length > 0 || m.text) && <FilesBlock bot={bot} text={m.text ?? ""} attachments={files} mine />}
      <SentContext text={m.text ?? ""} threads={d.context_threads}>
        {(body) => (
          <div className={`c-bubble user${queued ? " queued" : ""}`}>
            <ChatMarkdown source={body} />
          </div>
        )}
      </SentContext>
      {edit.can && (
        <button type="button" className="btn-link c-edit-button" aria-disabled={edit.busy || undefined}
          title={edit.busy ? "Wait for the bot to finish, or stop it first." : "Edit from here"}
          onClick={() => !edit.busy && setEditing(true)}>Edit</button>
      )}
      {d.cancelled && <div className="c-user-note">Cancelled. It was not sent to the bot.</div>}
      {!d.cancelled && d.dropped && <div className="c-user-note">Stopped before this was answered.</div>}
    </div>
  );
}

/** The reply's text as a brief with details, or as a plain bubble. */
function ReplyBody(props: Props) {
  const { message: m, bot, live } = props;
  const d = m.data ?? {};
  const streaming = isStreaming(m);
  const text = replyText(m, live);
  const split = streaming ? splitReply(text) : null;
  const brief = typeof d.brief === "string" && d.brief ? { brief: d.brief, details: text } : split?.brief ? split : null;
  if (brief) {
    return <BriefReply id={m.id} brief={brief.brief!} details={brief.details} streaming={streaming} base={bot?.folder}
      steps={d.steps ?? []} choice={d.choice} onAnswer={props.onAnswer} onFollowUp={props.onSuggest} />;
  }
  const shown = streaming ? stripMarkers(text) : boldMediaPaths(text);
  return (
    <div className="c-bubble bot" data-cite-mid={m.id}>
      {!streaming && <CopyReplyButton text={text} />}
      <ChatMarkdown source={shown} base={bot?.folder} fold={!streaming} />
    </div>
  );
}

const asksBot = (steps: { name?: string }[]) => steps.some((s) => ASK_BOT.test(s.name ?? ""));

function ReplyStack(props: Props) {
  const { message: m, live } = props;
  const style = useReplyStyle();
  const d = m.data ?? {};
  const streaming = isStreaming(m);
  const quiet = style === "quiet" && streaming;
  const think = thinkingText(m, live);
  const text = replyText(m, live);
  const steps = d.steps ?? [];
  const hasBrief = Boolean(d.brief) || (streaming && splitReply(text).brief !== null);
  const choiceInline = d.choice && hasBrief && text && quickAnswers(d.choice);
  return (
    <div className="c-reply">
      {think && style !== "quiet" && <ThinkingBlock text={think} ms={d.thinking_ms} live={streaming && !text} style={style} />}
      {streaming && !quiet && steps.length > 0 && <StepStrip steps={steps} />}
      {m.role === "bot" && m.run_id && asksBot(steps) && (
        <HandoffList message={m} bot={props.bot} call={props.call} onOpenThread={props.onOpenThread} onOpenApprovals={props.onOpenApprovals} />
      )}
      {text && !quiet && <ReplyBody {...props} />}
      {!streaming && m.role === "bot" && <FilesBlock bot={props.bot} text={text} win={props.win} />}
      {d.model_note && !streaming && <div className="c-model-note">{d.model_note}</div>}
      {!streaming && !d.error && (d.status === "done" || d.status === undefined) && <TookLine data={d} />}
      {!streaming && <LearnedLine learned={d.learned} />}
      {!streaming && <MemoryChip memory={d.memory} />}
      {d.error && <Error {...props} />}
      {d.choice && !choiceInline && <QuestionCard choice={d.choice} onAnswer={props.onAnswer} />}
    </div>
  );
}
