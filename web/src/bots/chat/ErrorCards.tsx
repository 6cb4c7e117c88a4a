// Failed replies and replies paused at a usage limit.
import { useState } from "react";
import { UnsupportedModelPicker } from "../../models/ChatModelMenu";
import { AiLogo } from "../../ui";
import { formatRetryTime } from "./retryTime";
import { type LimitData, limitView } from "./cardTexts";
import type { BotsCall } from "../../api/commandCall";

type ErrorData = LimitData & {
  error?: LimitData["error"] & { code?: string; action?: string; ai?: string; offer?: { ai?: string; name?: string } };
};

type Props = {
  data: ErrorData;
  messageId: number;
  bot?: { id: string } | null;
  call?: BotsCall;
  onRetry?: () => void;
  onCancelRetry?: (id: number) => void;
  openModel?: () => void;
  routine?: boolean;
};

export function ErrorCard(props: Props) {
  const error = props.data.error ?? {};
  if (error.code === "usage_limit" && !props.routine) return <UsageLimitCard {...props} />;
  return (
    <div className="c-error" role="alert">
      {error.message && <div className="c-error-text">{error.message}</div>}
      {error.hint && <div className="c-error-hint">{error.hint}</div>}
      {!props.routine && (
        <div className="c-error-actions">
          {(error.action === "install" || error.action === "signin") && props.openModel && (
            <button type="button" className="btn" onClick={props.openModel}>Set up Claude</button>
          )}
          {error.action === "retry" && props.onRetry && (
            <button type="button" className="btn" onClick={props.onRetry}>Try again</button>
          )}
        </div>
      )}
      {!props.routine && error.code === "model_unsupported" && error.ai && props.bot && (
        <UnsupportedModelPicker bot={props.bot} ai={error.ai} onPicked={props.onRetry} />
      )}
    </div>
  );
}

const clock = (at: number) => new Date(at).toLocaleTimeString(undefined, { hour: "numeric", minute: "2-digit" });

export function UsageLimitCard({ data, messageId, bot, call, onRetry, onCancelRetry }: Props) {
  const [moving, setMoving] = useState(false);
  const [trying, setTrying] = useState(false);
  const view = limitView(data, (at) => formatRetryTime(at), clock);
  if (view.form === "done") return <div className="c-limit-done">{view.line}</div>;
  const offer = data.error?.offer;
  const continueOn = async () => {
    if (!call || !bot || !offer) return;
    setMoving(true);
    const answer = await call("bots_continue_on", { message_id: messageId, paused: view.retrying, bot_id: bot.id, ai: offer.ai }).catch(() => null);
    if (!answer?.ok) {
      onRetry?.();
      setMoving(false);
    }
  };
  const tryNow = async () => {
    if (!view.retrying) return onRetry?.();
    if (!call) return;
    setTrying(true);
    const answer = await call("bots_retry_now", { message_id: messageId }).catch(() => null);
    if (!answer?.ok) setTrying(false);
  };
  return (
    <div className={`c-limit${view.retrying ? " paused" : ""}`} role="status">
      <div className="c-error-text">{data.error?.message}</div>
      <div className="c-limit-line">{view.retrying && <span className="c-pulse" aria-hidden="true" />}{view.line}</div>
      <div className="c-error-actions">
        {view.retrying && onCancelRetry && (
          <button type="button" className="btn" onClick={() => onCancelRetry(messageId)}>Don't resume</button>
        )}
        {offer && bot && !data.retried && (
          <button type="button" className="btn" disabled={moving} onClick={() => void continueOn()}>
            {!moving && offer.ai && <AiLogo ai={offer.ai} size={14} />}{moving ? "Moving" : `Continue on ${offer.name}`}
          </button>
        )}
        {(view.retrying || onRetry) && (
          <button type="button" className="btn btn-primary" disabled={trying} onClick={() => void tryNow()}>Try now</button>
        )}
      </div>
    </div>
  );
}
