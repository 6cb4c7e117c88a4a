// Reads bots_usage for one bot or for all at mount and every minute. A
// failure keeps what was shown; only a first read that fails reads as an
// error.
import { type ReactNode, useEffect, useState } from "react";
import type { BotsCall } from "../../api/commandCall";
import type { UsageAnswer } from "./usageModel";

export const USAGE_POLL_MS = 60_000;

export type UsageValue = UsageAnswer | { error: true } | undefined;

export function useUsage(call: BotsCall, botId?: string | null): UsageValue {
  const [value, setValue] = useState<UsageValue>(undefined);
  useEffect(() => {
    let gone = false;
    setValue(undefined);
    const read = () => call("bots_usage", botId ? { bot_id: botId } : {}).then(
      (answer) => !gone && setValue(answer),
      () => !gone && setValue((held) => held ?? { error: true }),
    );
    void read();
    const timer = setInterval(read, USAGE_POLL_MS);
    return () => {
      gone = true;
      clearInterval(timer);
    };
  }, [call, botId]);
  return value;
}

export function UsagePoller({ call, botId, children }: { call: BotsCall; botId?: string | null; children: (value: UsageValue) => ReactNode }) {
  return <>{children(useUsage(call, botId))}</>;
}

export const usageFailed = (v: UsageValue): v is { error: true } => Boolean(v && "error" in v);
