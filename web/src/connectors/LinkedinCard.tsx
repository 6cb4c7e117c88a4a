// The LinkedIn card: the user's name on LinkedIn, and pulling their own
// public posts on demand.
import { useEffect, useState } from "react";
import { api } from "../api";
import { connectFailure, dateText, failureText, inboxSentence, memoryCount, num, stopFailure } from "./cardText";
import { MessageCard, StatRow, StatTile, StatusDot } from "./pieces";
import { useBusy, useCardStatus, usePolling } from "./useCardStatus";

const PROFILE_PREFIX = "linkedin.com/in/";
const ALREADY = "Already pulling your latest posts. Hang on, this can take a few minutes.";
const NOT_SET_UP = "LinkedIn reading is not set up on your team server, so Tavro cannot pull your posts. Ask whoever runs it to add a LinkedIn access token.";

// Why a pull failed, in the words the user can act on.
function pullFailure(error: unknown): string {
  switch (error) {
    case "not_set_up":
      return `Could not pull posts. ${NOT_SET_UP}`;
    case "other_member":
      return "Could not pull posts. Your team server reads the LinkedIn posts of another member: check that your username is right.";
    case "sign_in_required":
      return "Could not pull posts. Sign in to Tavro first: your posts come through your team server.";
    case "rate_limited":
      return "Could not pull posts. LinkedIn is limiting requests right now; try again later.";
    default:
      return "Could not pull posts. Check that you are signed in to Tavro and that your LinkedIn username is right.";
  }
}

export function LinkedinCard() {
  const { status, reload } = useCardStatus(() => api.linkedinStatus(), { connected: false, ready: false, stats: {} });
  const { busy, message, setMessage, run } = useBusy();
  const [name, setName] = useState("");
  useEffect(() => {
    if (typeof status?.username === "string" && status.username !== "") setName(status.username);
  }, [status?.username]);
  usePolling(status?.syncing ? 2000 : null, reload);

  const save = () =>
    run(async () => {
      try {
        const answer = await api.linkedinConnect(name.trim());
        if (answer?.ok === false) {
          setMessage(
            answer.error === "username_required" || answer.error === "bad_username"
              ? "Add your LinkedIn username first (the part after /in/)."
              : `Could not connect: ${connectFailure(answer.error)}`,
          );
        }
        await reload();
      } catch (error) {
        setMessage(`Could not connect: ${failureText(error)}`);
      }
    });

  const disconnect = () =>
    run(async () => {
      let answer;
      try {
        answer = await api.linkedinDisconnect();
      } catch {
        return;
      }
      const failure = stopFailure(answer, "disconnect");
      if (failure !== null) setMessage(failure);
      else await reload();
    });

  const pull = () => {
    if (status?.syncing) {
      setMessage(ALREADY);
      return;
    }
    void run(async () => {
      setMessage("Pulling your LinkedIn posts and keeping the durable parts as memories.");
      try {
        const answer = await api.linkedinImportNow({ mode: "commit" });
        if (answer?.error === "already_syncing") setMessage(ALREADY);
        else if (answer && answer.ok !== false) {
          setMessage(
            `Learned ${num(answer.memoriesInserted)} new memories.${inboxSentence(answer.inboxCandidates)}`,
          );
        } else setMessage(pullFailure(answer?.error));
        await reload();
      } catch (error) {
        setMessage(`Import failed: ${failureText(error)}`);
      }
    });
  };

  if (status === null) return <MessageCard>Checking for LinkedIn...</MessageCard>;
  if (status.connected) {
    const count = memoryCount(status);
    const progress = status.syncTotal ? ` · ${num(status.syncDone)} / ${status.syncTotal} posts checked` : "";
    return (
      <MessageCard message={message}>
        <div className="row">
          <StatusDot state="on" /> Connected
          <span className="mono small" style={{ marginLeft: "auto" }}>{status.username ? `${PROFILE_PREFIX}${status.username}` : ""}</span>
        </div>
        <StatRow>
          <StatTile value={count} label="memories from posts" />
          {num(status.stats?.inboxCandidates) > 0 && <StatTile value={num(status.stats?.inboxCandidates)} label="sent to inbox to review" />}
          <StatTile value={num(status.processedCount)} label="posts read" />
        </StatRow>
        {status.lastError === "not_set_up" && !status.syncing ? <p className="source-message">{NOT_SET_UP}</p> : null}
        <p className="dim">
          {status.syncing
            ? `Pulling now${progress}. This keeps running even if you leave this page.`
            : `Last pulled ${dateText(status.lastSyncAt)}. LinkedIn does not stream to your machine, so pull your latest posts whenever you want.`}
        </p>
        <div className="row">
          <button type="button" className="btn btn-primary" disabled={busy || !!status.syncing} onClick={pull}>
            {busy || status.syncing ? "Pulling..." : "Pull latest posts"}
          </button>
          <button type="button" className="btn" disabled={busy} onClick={disconnect}>Disconnect</button>
        </div>
      </MessageCard>
    );
  }
  return (
    <MessageCard message={message}>
      <h3>Add your LinkedIn posts</h3>
      <p>Tavro pulls your own public posts in through the secure proxy and keeps the memories on this device. First, tell it your username.</p>
      <div className="help-box">
        <b>Where to find your username</b>
        <p>
          Open your LinkedIn profile. The address looks like <span className="mono">{PROFILE_PREFIX}<b className="source-message">your-name</b></span>. Your
          username is the part right after <span className="mono">/in/</span>. Copy just that piece (for example,{" "}
          <span className="mono">jane-doe-123</span>) and paste it below.
        </p>
      </div>
      <div className="row">
        <span className="mono small">{PROFILE_PREFIX}</span>
        <input
          className="input"
          style={{ maxWidth: 200 }}
          placeholder="your-name"
          aria-label="LinkedIn username"
          value={name}
          onChange={(event) => setName(event.target.value)}
        />
        <button type="button" className="btn btn-primary" disabled={busy || name.trim() === ""} onClick={save}>
          {busy ? "Saving..." : "Save username"}
        </button>
      </div>
    </MessageCard>
  );
}
