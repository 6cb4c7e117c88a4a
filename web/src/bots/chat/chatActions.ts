// What the chat's callbacks do on the server: send, answer a question,
// decide a request, act on a waiting message, retry. Each failure reaches
// the user as a toast with the route's error text, and is thrown on, so the
// card or box that called keeps what the user typed.
import { platformWords } from "../../ui";
import { type BotsCall, errorText } from "../../api/commandCall";
import type { BotMessage } from "../data/threadModel";
import type { ShowToast } from "../../ui/toast";
import type { SendOptions } from "./ChatComposer";
import type { LocalPick } from "./composerModel";

export type ChatActionSeams = {
  call: BotsCall;
  bot: { id: string; name: string };
  focus: string | null;
  setFocus: (f: string | null) => void;
  messages: () => BotMessage[];
  toast: ShowToast;
  reload: () => void;
  follow: (run: string, botId: string) => void;
  newThreadSkip?: boolean | null;
};

const SEND_ERRORS: Record<string, string> = { empty_message: "Type something first." };

export function chatActions(s: ChatActionSeams) {
  const id = s.bot.id;
  const failed = (e: unknown, known: Record<string, string> = {}): never => {
    const raw = e instanceof Error ? e.message : "";
    const text = known[raw] ?? errorText(e);
    s.toast(text);
    throw new Error(text);
  };
  const after = (answer: any) => {
    if (answer?.run?.id) s.follow(answer.run.id, id);
    s.reload();
    return answer;
  };

  async function send({ text, attachments, mode, threads }: SendOptions) {
    const routing =
      s.focus === "new" ? { separate: true } : s.focus ? { for_run: s.focus } : {};
    const args: Record<string, unknown> = { id, text, attachments, ...routing };
    if (mode) args.mode = mode;
    if (threads.length) args.context_threads = threads;
    if (s.focus === "new" && typeof s.newThreadSkip === "boolean") args.skip_approvals = s.newThreadSkip;
    let answer;
    try {
      answer = await s.call("bots_send", args);
    } catch (e) {
      return failed(e, SEND_ERRORS);
    }
    if (answer?.steer_fallback) s.toast("Queued. This bot can't be redirected mid-answer.");
    if (s.focus === "new" && answer?.run?.id) s.setFocus(answer.run.id);
    return after(answer);
  }

  function retry() {
    const last = [...s.messages()].reverse().find((m) => m.role === "user" && !m.data?.from_bot);
    if (!last) return;
    void send({ text: last.text ?? "", attachments: last.data?.attachments ?? [], mode: null, threads: [] }).catch(() => {});
  }

  async function stop(runs: string[]) {
    await Promise.all(runs.map((run) => s.call("bots_stop", { run_id: run }).catch((e) => s.toast(errorText(e)))));
    s.reload();
  }

  return {
    send,
    async answer(approvalId: string, options: string[] | null, text?: string) {
      const args = options ? { id: approvalId, answer: options } : { id: approvalId, decision: "other", answer: text };
      return after(await s.call("bots_approval", args).catch((e) => failed(e)));
    },
    async decide(approvalId: string, decision: string, extra?: string) {
      const args: Record<string, unknown> = { id: approvalId, decision };
      if (extra !== undefined) args.answer = extra;
      return after(await s.call("bots_approval", args).catch((e) => failed(e, { approval_not_pending: "That one was already handled." })));
    },
    async queue(messageId: number, action: string, text?: string) {
      const args: Record<string, unknown> = { id, message_id: messageId, action };
      if (text !== undefined) args.text = text;
      const answer = await s.call("bots_queue_action", args).catch((e) => failed(e));
      if (action === "cancel") s.toast("Cancelled.");
      return after(answer);
    },
    retry,
    async cancelRetry(messageId: number) {
      return after(await s.call("bots_cancel_retry", { message_id: messageId }).catch((e) => failed(e)));
    },
    async approveAll(setId: string) {
      return after(await s.call("bots_content_decide", { set_id: setId, action: "approve" }).catch((e) => failed(e)));
    },
    stop,
    /** Stops the runs, moves the bot to the model on this computer and asks the last question again there. */
    async useLocal(pick: LocalPick, runs: string[]) {
      await stop(runs);
      try {
        await s.call("bots_model_set", { preset: pick.provider, model: pick.model });
      } catch (e) {
        s.toast(errorText(e));
        return;
      }
      s.toast(`Now using ${pick.label} on this ${platformWords().machine}. Switch back in Settings > AI and models.`);
      retry();
    },
  };
}
