// What stands between a chosen AI and a ready one, with the button that
// fixes it: sign in, run a test, install, or check again.
import { type ReactNode, useState } from "react";
import { api, callBotsRoute } from "../../api";
import { platformWords } from "../../ui";
import type { EngineCheck } from "./aiPicks";
import { copyToClipboard } from "../../ui/clipboard";
import { saveFailed } from "../frame/answers";

type Props = {
  ai: string;
  result: EngineCheck;
  demo: boolean;
  recheck: () => void;
  test: () => void;
  armRecheck: () => void;
};

export function EngineFixPanel({ ai, result, demo, recheck, test, armRecheck }: Props) {
  const [note, setNote] = useState<ReactNode>(null);
  const fix = result.fix ?? {};
  const command = fix.command ?? "";
  const { terminal, enterKey } = platformWords();
  const Terminal = terminal.charAt(0).toUpperCase() + terminal.slice(1);

  const signIn = async () => {
    const answer = await callBotsRoute("bots_engine_signin", { engine: ai }).catch(() => null);
    if (demo) {
      return setNote(`This is the demo, so nothing opens. In the real app, ${Terminal} opens and runs ${command} so you can ` +
        "sign in. Press Check again to see what happens next.");
    }
    if (answer?.ok) {
      armRecheck();
      return setNote(`${Terminal} is open. Finish signing in there and come back. Tavro checks again when you return.`);
    }
    setNote(await copyToClipboard(command)
      ? `${Terminal} did not open. We copied ${command}, so paste it into ${terminal} yourself and press ${enterKey}.`
      : `${Terminal} did not open. Run this in ${terminal} yourself: ${command}`);
  };

  const copyInstall = async () => {
    setNote(await copyToClipboard(command)
      ? `Copied. Paste it into ${terminal} and press ${enterKey}, then check again.`
      : `Copy this into ${terminal}: ${command}`);
  };

  const openGuide = async () => {
    const url = fix.url ?? "";
    if (demo) return setNote(`This is the demo, so nothing opens. In the real app, this opens ${url} in your browser.`);
    const opened = await api.openExternal(url).then((a) => !saveFailed(a), () => false);
    if (!opened) setNote(`Open this in your browser: ${url}`);
  };

  const buttons: ReactNode[] = [];
  if (fix.kind === "signin") buttons.push(<button key="f" type="button" className="btn btn-primary" onClick={signIn}>{fix.label}</button>);
  if (fix.kind === "test") buttons.push(<button key="f" type="button" className="btn btn-primary" onClick={test}>{fix.label}</button>);
  if (fix.kind === "install" && fix.command) {
    buttons.push(<button key="c" type="button" className="btn btn-primary" onClick={copyInstall}>Copy the install command</button>);
  }
  if (fix.kind === "install" && fix.url) {
    buttons.push(
      <button key="g" type="button" className={fix.command ? "btn" : "btn btn-primary"} onClick={openGuide}>
        {fix.command ? "Install guide" : fix.label}
      </button>,
    );
  }
  buttons.push(<button key="r" type="button" className="btn" onClick={recheck}>Check again</button>);

  const before = fix.kind === "signin" ? `Opens ${terminal} and runs this for you.`
    : fix.kind === "test" ? "Sends one short message, which counts toward your plan." : null;

  return (
    <div className="ob-fix">
      <p className="ob-fix-status"><span className="ob-fix-badge" aria-hidden="true">!</span>{result.reason}</p>
      <div className="ob-row">{buttons}</div>
      {command && <code className="ob-code">{command}</code>}
      {note ? <p className="ob-callout" role="status">{note}</p> : before && <p className="muted">{before}</p>}
    </div>
  );
}
