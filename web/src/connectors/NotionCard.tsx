// The Notion card: links a Notion integration by its token, then reads the
// pages shared with it through Notion's API once the user turns
// auto-reading on; it never turns it on by itself.
import { useState } from "react";
import { api } from "../api";
import { connectFailure, failureText, num, stopFailure } from "./cardText";
import { MessageCard, ReadingSummary } from "./pieces";
import { useBusy, useCardStatus } from "./useCardStatus";

const NOTION_REASONS: Record<string, string> = {
  invalid_token: "Notion did not accept that token. Copy the integration's secret again.",
  token_required: "Paste your Notion integration token first.",
  unreachable: "Notion could not be reached. Check your connection and try again.",
  rate_limited: "Notion is busy. Try again in a minute.",
  secure_storage_failed: "the token could not be kept in this device's key store.",
};

export function NotionCard() {
  const { status, reload } = useCardStatus(() => api.notionStatus(), { available: false, connected: false });
  const { busy, message, setMessage, run } = useBusy();
  const [token, setToken] = useState("");

  const turnOn = (given: string | null) =>
    run(async () => {
      try {
        const answer = given === null ? await api.notionConnect() : await api.notionConnect(null, given);
        if (answer?.ok === false) setMessage(`Could not turn on auto-reading: ${connectFailure(answer.error, NOTION_REASONS)}`);
        else setToken("");
        await reload();
      } catch (error) {
        setMessage(`Could not turn on auto-reading: ${failureText(error)}`);
      }
    });
  const turnOff = () =>
    run(async () => {
      let answer;
      try {
        answer = await api.notionDisconnect();
      } catch {
        return;
      }
      const failure = stopFailure(answer);
      if (failure !== null) setMessage(failure);
      else await reload();
    });

  if (status === null) return <MessageCard>Checking for Notion...</MessageCard>;
  if (status.connected) {
    return (
      <MessageCard message={message}>
        <ReadingSummary record={status} noun="memories from your pages" lastRead={status.lastSyncAt} total={status.pageCount} totalLabel="pages read" />
        <div className="row">
          <button type="button" className="btn" disabled={busy} onClick={turnOff}>Stop auto-reading</button>
        </div>
      </MessageCard>
    );
  }
  if (status.available) {
    return (
      <MessageCard message={message}>
        <h3>Your Notion integration is linked</h3>
        <p>
          It was shared with {num(status.pageCount)} pages when Tavro last looked. Turn on auto-reading and Tavro reads those pages
          through Notion's API, keeps durable knowledge from them as memories and checks for new and edited pages every hour.
        </p>
        <div className="row">
          <button type="button" className="btn btn-primary" disabled={busy} onClick={() => turnOn(null)}>
            {busy ? "Turning on..." : "Turn on auto-reading"}
          </button>
        </div>
      </MessageCard>
    );
  }
  const blank = token.trim() === "";
  return (
    <MessageCard message={message}>
      <h3>Connect Notion</h3>
      <p>
        Tavro reads the Notion pages you share with an integration of your own, through Notion's API. In Notion, create an internal
        integration, share the pages you want Tavro to read with it, and paste its secret token here. The token is kept in this
        device's key store and sent only to Notion.
      </p>
      <form
        className="row"
        onSubmit={(event) => {
          event.preventDefault();
          if (!busy && !blank) void turnOn(token.trim());
        }}
      >
        <input
          className="input mono"
          type="password"
          autoComplete="off"
          spellCheck={false}
          placeholder="ntn_..."
          aria-label="Notion integration token"
          style={{ maxWidth: 320 }}
          value={token}
          onChange={(event) => setToken(event.target.value)}
        />
        <button type="submit" className="btn btn-primary" disabled={busy || blank}>
          {busy ? "Checking with Notion..." : "Turn on auto-reading"}
        </button>
      </form>
    </MessageCard>
  );
}
