// Where the bots run when they use Claude Code on this computer: the program
// found, whether it is signed in, and a live test on request.
import { useEffect, useRef, useState } from "react";
import { errorText } from "../../api/commandCall";
import { platformWords } from "../../ui";
import type { BotsCall } from "../../api/commandCall";
import { openOutside } from "../../models/openOutside";
import { LabelRow, LinkButton, TestStepsList } from "./aiParts";
import { type TestStep } from "./aiFormats";
import { SettingsRow } from "../blocks/SettingsToggle";

const CLAUDE_CODE_URL = "https://www.anthropic.com/claude-code";

type ClaudeStatus = {
  ok: boolean;
  version?: string | null;
  summary?: string | null;
  steps?: TestStep[];
  error?: { message?: string; hint?: string; action?: string } | null;
};

/** The version without the program's own name in parentheses: "2.1.4 (Claude Code)" reads "2.1.4". */
export const versionText = (version: string) => version.replace(/\s*\(\s*claude code\s*\)/i, "").trim();

export function ClaudeBlock({ call }: { call: BotsCall }) {
  const [status, setStatus] = useState<ClaudeStatus | null>(null);
  const [asking, setAsking] = useState<"check" | "test" | "open" | null>("open");
  const latest = useRef(0);

  const ask = async (kind: "check" | "test" | "open") => {
    const turn = ++latest.current;
    setAsking(kind);
    let answer: ClaudeStatus;
    try {
      answer = await call("bots_claude_status", { fresh: kind !== "open", tiny: kind === "test" });
    } catch (e) {
      answer = { ok: false, error: { message: errorText(e) }, steps: [] };
    }
    if (turn !== latest.current) return;
    setStatus(answer);
    setAsking(null);
  };

  useEffect(() => {
    void ask("open");
    return () => {
      latest.current += 1;
    };
  }, [call]);

  const words = platformWords();
  const busy = asking !== null;
  const error = status && !status.ok ? status.error : null;
  return (
    <div className="ai-region" aria-label="Claude">
      <div className="b-group">
        <SettingsRow title="Runs on" line="This computer, with Claude Code" />
        <SettingsRow title="Program" line={`Claude Code${status?.version ? ` ${versionText(status.version)}` : ""}`} />
        <SettingsRow title="Your data goes to" line="Anthropic, United States" />
        {status?.summary && <SettingsRow title="Found" line={status.summary} />}
      </div>
      <LabelRow label="Connection check">
        {status?.ok && (
          <LinkButton disabled={busy} title="Sends one short message, which counts toward your plan" onClick={() => void ask("test")}>
            {asking === "test" ? "Testing…" : "Test it"}
          </LinkButton>
        )}
        <LinkButton disabled={busy} onClick={() => void ask("check")}>{asking === "check" ? "Checking…" : "Check again"}</LinkButton>
      </LabelRow>
      {status ? <TestStepsList steps={status.steps ?? []} /> : <div className="b-row"><div className="b-row-title">Checking…</div></div>}
      {error && (
        <div className="ai-error-card" role="alert">
          {error.message && <div>{error.message}</div>}
          {error.hint && <div className="b-hint">{error.hint}</div>}
          {error.action === "install" && (
            <button type="button" className="btn" onClick={() => openOutside(CLAUDE_CODE_URL)}>Get Claude Code</button>
          )}
          {error.action === "signin" && (
            <p>
              {`Open ${words.terminal}, type `}<code>claude</code>
              {", and sign in. Then come back and check again."}
            </p>
          )}
        </div>
      )}
    </div>
  );
}
