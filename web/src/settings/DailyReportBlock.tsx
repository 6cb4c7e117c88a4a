// One e-mail a day with what every routine did. The server keeps the
// settings and writes the report; this block shows them and asks for changes.
import { useEffect, useRef, useState } from "react";
import { callBotsRoute } from "../api";
import type { BotsCall } from "../api/commandCall";
import { BlockLabel, SettingsRow, SettingsToggle } from "./blocks/SettingsToggle";

type ReportSettings = { enabled: boolean; by: string; email: boolean };
type LastReport = { at?: number | string; emailed?: boolean; to?: string | null; reason?: string | null } | null;
type ReportRecord = { settings: ReportSettings; last: LastReport };

const OFFERED = ["12:00", "14:00", "16:00", "17:00", "18:00", "19:00", "20:00", "21:00", "22:00", "23:00"];

/** The offered send-by times, with a stored time that is not among them put in its place. */
export function sendByTimes(stored: string | null | undefined): string[] {
  return stored && !OFFERED.includes(stored) ? [...OFFERED, stored].sort() : OFFERED;
}

const REASONS: Record<string, string> = {
  not_signed_in: "sign in to Tavro to get it by email",
  email_off: "saved in the app",
};

export function lastReportLine(last: LastReport): string {
  if (!last?.at) return "";
  const when = new Date(last.at).toLocaleString("en-US", { weekday: "short", hour: "numeric", minute: "2-digit" });
  const how = last.emailed ? `, emailed${last.to ? ` to ${last.to}` : ""}`
    : `, ${REASONS[last.reason ?? ""] ?? "the email did not go out"}`;
  return `Last report: ${when}${how}.`;
}

const messageOf = (e: unknown) => (e instanceof Error && e.message ? e.message : "Something went wrong.");

export function DailyReportBlock({ call = callBotsRoute }: { call?: BotsCall }) {
  const [record, setRecord] = useState<ReportRecord | null>(null);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [saveError, setSaveError] = useState<string | null>(null);
  const [sending, setSending] = useState(false);
  const [hint, setHint] = useState<string | null>(null);
  // The settings as the server last confirmed them: a change that fails goes back to these.
  const confirmed = useRef<ReportSettings | null>(null);

  useEffect(() => {
    let gone = false;
    call("bots_daily_report_get").then((answer: ReportRecord) => {
      if (gone) return;
      confirmed.current = answer.settings;
      setRecord(answer);
    }, (e) => !gone && setLoadError(messageOf(e)));
    return () => {
      gone = true;
    };
  }, [call]);

  if (loadError !== null) {
    return (
      <section className="b-block" aria-label="Daily report">
        <BlockLabel>Daily report</BlockLabel>
        <p className="b-error" role="alert">{`The daily report settings could not be read: ${loadError}`}</p>
      </section>
    );
  }
  if (!record) return null;

  const change = async (changed: Partial<ReportSettings>) => {
    setSaveError(null);
    setRecord((r) => (r ? { ...r, settings: { ...r.settings, ...changed } } : r));
    try {
      const answer: ReportRecord = await call("bots_daily_report_set", changed);
      confirmed.current = answer.settings;
      setRecord(answer);
    } catch (e) {
      const back = confirmed.current;
      setRecord((r) => (r && back ? { ...r, settings: back } : r));
      setSaveError(`That did not save, so it is back as it was. ${messageOf(e)}`);
    }
  };

  const sendNow = async () => {
    setSending(true);
    try {
      const answer = await call("bots_daily_report_send_now");
      setRecord((r) => (r ? { ...r, last: answer?.last ?? r.last } : r));
      setHint(answer?.result?.emailed === true ? "Sent. Check your inbox." : "Saved, but it was not emailed. Are you signed in?");
    } catch (e) {
      setHint(`The report was not sent. ${messageOf(e)}`);
    } finally {
      setSending(false);
    }
  };

  const { settings } = record;
  return (
    <section className="b-block" aria-label="Daily report">
      <BlockLabel>Daily report</BlockLabel>
      <p className="b-lede">
        One email a day with what every routine did, in a line or two each. Failures come first. A routine that
        will try again does not email you on its first failure.
      </p>
      <div className="b-group">
        <SettingsRow title="Send me a daily report" line="Goes out once your daily routines have finished.">
          <SettingsToggle label="Send me a daily report" on={settings.enabled} onChange={(on) => void change({ enabled: on })} />
        </SettingsRow>
        <SettingsRow title="Send by" line="Anything that runs after this lands in the next report.">
          <select aria-label="Send by" value={settings.by} disabled={!settings.enabled}
            onChange={(e) => void change({ by: e.target.value })}>
            {sendByTimes(settings.by).map((t) => <option key={t} value={t}>{t}</option>)}
          </select>
        </SettingsRow>
        <SettingsRow title="Email it" line="Off keeps the report in Tavro only.">
          <SettingsToggle label="Email the daily report" on={settings.email} disabled={!settings.enabled}
            onChange={(on) => void change({ email: on })} />
        </SettingsRow>
      </div>
      {saveError && <p className="b-error" role="alert">{saveError}</p>}
      <div className="b-actions">
        <button type="button" className="btn" disabled={sending} onClick={() => void sendNow()}>
          {sending ? "Writing the report…" : "Send today's report now"}
        </button>
        <span className="b-hint" role="status">{hint ?? lastReportLine(record.last)}</span>
      </div>
    </section>
  );
}
