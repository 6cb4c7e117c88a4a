// The "Outlook" page: whether the Outlook add-in has written drafts, which
// model writes them, and what happens while Tavro is closed.
import { useEffect, useState } from "react";
import { callBotsRoute } from "../../api";
import type { BotsCall } from "../../api/commandCall";
import { SettingsPage, SettingsRow } from "../blocks/SettingsToggle";

type OutlookStatus = {
  available?: boolean; product_name?: string; platform?: string; last_draft_at?: number | string | null;
  model?: { label?: string; region?: string } | null; last_error?: string | null;
};

const READ_EVERY_MS = 15_000;

export function draftAge(at: number | string, now: number): string {
  const minutes = Math.round((now - new Date(at).getTime()) / 60_000);
  if (minutes < 1) return "just now";
  if (minutes < 60) return `${minutes} min ago`;
  const hours = Math.round(minutes / 60);
  if (hours < 24) return `${hours} h ago`;
  return `${Math.round(hours / 24)} d ago`;
}

const messageOf = (e: unknown) => (e instanceof Error && e.message ? e.message : "Something went wrong.");

export function OutlookPage({ call = callBotsRoute, now = Date.now }: { call?: BotsCall; now?: () => number }) {
  const [status, setStatus] = useState<OutlookStatus | null>(null);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    let gone = false;
    const read = () => call("bots_outlook_status").then(
      (answer: OutlookStatus) => {
        if (gone) return;
        setStatus(answer);
        setError(null);
      },
      (e) => !gone && setError(messageOf(e)),
    );
    void read();
    const timer = setInterval(read, READ_EVERY_MS);
    return () => {
      gone = true;
      clearInterval(timer);
    };
  }, [call]);

  if (status?.available === false) return <SettingsPage title="Outlook" lede="Outlook drafts are not on for this account yet.">{null}</SettingsPage>;
  const product = status?.product_name || "Tavro";
  const windows = status?.platform === "win32";
  const used = status?.last_draft_at ? `Last draft ${draftAge(status.last_draft_at, now())}` : windows ? "Not used yet" : "Windows only for now";

  return (
    <SettingsPage title="Outlook">
      <p className="b-lede">
        {`The ${product} add-in sits inside Outlook on this PC. Open an email, click `}<b>{`Draft reply with ${product}`}</b>
        {", and a reply window opens with a draft written by your model and your memory. You edit it and press Send yourself. It never sends anything, and no Microsoft sign-in is needed."}
      </p>
      {error && <p className="b-error" role="alert">{error}</p>}
      {status === null ? <p className="b-note">Loading…</p> : (
        <>
          <div className="b-group">
            <SettingsRow title="Add-in" line={windows
              ? "Classic Outlook for Windows. Your IT team can install it for everyone (MSI, silent install)."
              : "The add-in runs in classic Outlook on Windows. New Outlook and Mac come next."}>
              <span>{used}</span>
            </SettingsRow>
            <SettingsRow title="Written by" line={status.model?.region}>
              <span>{status.model?.label || "Your model"}</span>
            </SettingsRow>
            <SettingsRow title={`If ${product} is closed`}>
              <span>The add-in uses Ollama on this PC directly, without your memory.</span>
            </SettingsRow>
          </div>
          {status.last_error && <p className="b-warn">{status.last_error}</p>}
          <p className="b-hint">Change the model in Settings, Model.</p>
        </>
      )}
    </SettingsPage>
  );
}
