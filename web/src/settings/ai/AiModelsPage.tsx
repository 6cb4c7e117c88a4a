// "AI and models": what the bots think with. The default for all bots under
// the team's policy, the region of the chosen default, custom servers, the
// per-AI defaults, small jobs and the backup. Everything is read from and
// written to the server; the page keeps only what is on screen.
import { type ReactNode, useEffect, useRef, useState } from "react";
import { errorText } from "../../api/commandCall";
import { platformWords } from "../../ui";
import type { BotsCall } from "../../api/commandCall";
import { usePreviewMode } from "../../api/previewMode";
import { GpuPanel, OwnModelChoice } from "../../models/OwnGpu";
import { openOutside } from "../../models/openOutside";
import { setOwnStore, useOwnModels } from "../../models/ownModels";
import { SettingsPage } from "../blocks/SettingsToggle";
import { ConnectorSharingBlock } from "../elsewhere/ConnectorSharingBlock";
import { AiDefaultModelsBlock, BackupModelBlock, MyModelsLink, TeamAiRulesBlock } from "./aiPageBlocks";
import { AdminBadge, LinkButton } from "./aiParts";
import { type DefaultChoice, defaultRequest, shownChoice } from "./aiChoice";
import { policyFlags } from "./aiFormats";
import { ClaudeBlock } from "./ClaudeBlock";
import { CustomServersBlock } from "./CustomServersBlock";
import { OpenModelsPicker } from "./OpenModelsPicker";
import { OwnServersRegion } from "./OwnServersRegion";
import { SmallJobsChoice } from "./SmallJobsChoice";
import { AiSubscriptionsPanel } from "./AiSubscriptionsPanel";

type CliStatus = { installed?: boolean; signed_in?: boolean } | null;
const GROK_CLI_URL = "https://x.ai/cli";

function cliBadge(status: CliStatus, name: string): string {
  if (!status) return "";
  if (status.installed === false) return " Not installed";
  if (status.signed_in === false) return ` Needs ${name} sign-in`;
  return "";
}

function Choice({ value, shown, title, line, badge, admin, disabled, onPick }: {
  value: DefaultChoice; shown: DefaultChoice; title: string; line: string; badge?: string; admin?: ReactNode;
  disabled?: boolean; onPick: (v: DefaultChoice) => void;
}) {
  return (
    <label className={value === shown ? "b-choice on" : "b-choice"}>
      <input type="radio" name="default-ai" checked={value === shown} disabled={disabled} onChange={() => onPick(value)} />
      <span className="b-choice-text">
        <span className="t">{title}{badge && <span className="b-tag">{badge}</span>}{admin}</span>
        <span className="d">{line}</span>
      </span>
    </label>
  );
}

export function AiModelsPage({ call, embedded = false, onOpenCloud, openSection }: {
  call: BotsCall;
  embedded?: boolean;
  onOpenCloud?: () => void;
  openSection?: (key: string) => void;
}) {
  const words = platformWords();
  const preview = usePreviewMode() === "internal";
  const own = useOwnModels(false);
  const [view, setView] = useState<any>(null);
  const [error, setError] = useState<string | null>(null);
  const [codex, setCodex] = useState<CliStatus>(null);
  const [grok, setGrok] = useState<CliStatus>(null);
  const [pickedOwn, setPickedOwn] = useState(false);
  const [refused, setRefused] = useState<"codex" | "grok" | null>(null);
  const loads = useRef(0);

  const reload = async () => {
    const turn = ++loads.current;
    const answer = await call("bots_model_get", {});
    if (turn === loads.current) setView(answer);
    return answer;
  };
  // A change's answer outranks any read still on its way.
  const replaceView = (next: any) => {
    loads.current += 1;
    setView(next);
  };
  const status = (route: string, set: (s: CliStatus) => void) => call(route, {}).then((s) => {
    set(s);
    return s as CliStatus;
  }, () => null);

  useEffect(() => {
    reload().catch((e) => setError(errorText(e)));
    void status("bots_codex_status", setCodex);
    void status("bots_grok_status", setGrok);
  }, [call]);

  const shown = view ? shownChoice(view, { pickedOwn, gpuChosen: own.chosen, preview }) : null;
  const flags = policyFlags(view?.policy);
  const setBy = view?.policy?.set_by;

  const pick = async (target: DefaultChoice) => {
    if (target === "own_gpu") {
      setPickedOwn(false);
      return;
    }
    if (preview) setOwnStore({ chosen: false });
    if (!view || target === shown) return;
    setRefused(null);
    if (target === "codex" || target === "grok") {
      const fresh = await status(target === "codex" ? "bots_codex_status" : "bots_grok_status", target === "codex" ? setCodex : setGrok);
      if (fresh?.installed === false) {
        setRefused(target);
        return;
      }
    }
    setPickedOwn(target === "own");
    const request = defaultRequest(target, view);
    if (!request) return;
    setError(null);
    try {
      replaceView(await call("bots_model_set", request));
    } catch (e) {
      setError(errorText(e));
    }
  };

  const lede = "Your bots think with the model you choose here. You can switch at any time, and the next message uses the new choice.";
  const body = (
    <>
      {error && <p className="b-error" role="alert">{error}</p>}
      {view && shown && (
        <>
          {!flags.restricted && <AiSubscriptionsPanel mode={shown} call={call} />}
          <div className="b-label">Default for all bots</div>
          <div className="b-choices" role="radiogroup" aria-label="Default for all bots">
            <Choice value="open_model" shown={shown} onPick={pick} title="Open models" badge="Recommended" disabled={flags.ownOnly}
              line="A provider you choose runs an open model. Pick one in your region and your data stays there, never used for training." />
            <Choice value="own" shown={shown} onPick={pick} title="Your own server" disabled={flags.ownForbidden}
              admin={flags.ownOnly ? <AdminBadge setBy={setBy} /> : undefined}
              line="This computer, your firm's server, or one your IT partner runs for you. Nothing leaves your network, and there is nothing to pay per message." />
            {preview && <OwnModelChoice on={shown === "own_gpu"} onPick={() => void pick("own_gpu")} />}
            <Choice value="claude_code" shown={shown} onPick={pick} title="Claude" disabled={flags.restricted}
              admin={flags.restricted ? <AdminBadge setBy={setBy} /> : undefined}
              line="The most capable option. Uses Claude Code with your Claude plan. Anthropic processes your data in the US." />
            <Choice value="codex" shown={shown} onPick={pick} title={`ChatGPT subscription, through Codex${cliBadge(codex, "Codex")}`}
              disabled={flags.restricted}
              line="Chats use Codex with your ChatGPT plan. Routines and bot-to-bot questions use Claude when it is connected, otherwise this. OpenAI processes your data." />
            <Choice value="grok" shown={shown} onPick={pick} title={`Grok subscription, through the Grok CLI${cliBadge(grok, "Grok")}`}
              disabled={flags.restricted}
              line="Chats use the Grok CLI with your Grok subscription. Routines and bot-to-bot questions use Claude when it is connected, otherwise this. xAI processes your data." />
          </div>
          {refused === "codex" && (
            <p className="b-notice">{`Codex isn't installed on this computer yet. Install Codex, sign in once in ${words.terminal}, then choose it again.`}</p>
          )}
          {refused === "grok" && (
            <p className="b-notice">
              {"Grok isn't installed on this computer yet. Install the Grok CLI from "}
              <LinkButton onClick={() => openOutside(GROK_CLI_URL)}>{GROK_CLI_URL}</LinkButton>
              {`, sign in once in ${words.terminal}, then choose it again.`}
            </p>
          )}
          {shown === "grok" && grok?.installed !== false && grok?.signed_in === false && (
            <p className="b-notice">{`Grok is not signed in. Open ${words.terminal}, type grok login and press ${words.enterKey}, then follow the steps.`}</p>
          )}
          {shown === "codex" && codex?.installed !== false && codex?.signed_in === false && (
            <p className="b-notice">{`Codex is not signed in. Open ${words.terminal}, type codex login and press ${words.enterKey}, then follow the steps.`}</p>
          )}
          {shown === "own" && <OwnServersRegion view={view} reload={reload} setView={replaceView} call={call} />}
          {shown === "open_model" && <OpenModelsPicker view={view} reload={reload} setView={replaceView} call={call} />}
          {shown === "claude_code" && <ClaudeBlock call={call} />}
          {shown === "own_gpu" && (
            <GpuPanel defaultId={view.settings?.preset}
              onDefault={(record) => void call("bots_model_set", {
                mode: "open_model", preset: record.id, region: "own", model: record.repo ?? record.model ?? null,
              }).then(replaceView, (e) => setError(errorText(e)))} />
          )}
          {!flags.ownForbidden && shown !== "own_gpu" && (preview
            ? <MyModelsLink open={() => openSection?.("mymodels")} />
            : <CustomServersBlock view={view} setView={replaceView} call={call} />)}
          {!embedded && !flags.restricted && <ConnectorSharingBlock call={call} />}
          {!flags.restricted && shown !== "own_gpu" && (
            <>
              <AiDefaultModelsBlock shown={shown} call={call} />
              <SmallJobsChoice mode={shown} call={call} />
            </>
          )}
          {(shown === "own" || shown === "open_model") && view.settings?.mode === "open_model" && view.settings?.preset && (
            <BackupModelBlock view={view} setView={replaceView} call={call} />
          )}
          {preview && <TeamAiRulesBlock setView={replaceView} call={call} />}
        </>
      )}
    </>
  );
  if (embedded) return <div className="ai-page">{body}</div>;
  return (
    <SettingsPage title="AI and models">
      <p className="b-lede">
        {lede}
        {onOpenCloud && <>{" To see what stays on this computer, open "}<LinkButton onClick={onOpenCloud}>Privacy and storage</LinkButton>.</>}
      </p>
      <div className="ai-page">{body}</div>
    </SettingsPage>
  );
}
