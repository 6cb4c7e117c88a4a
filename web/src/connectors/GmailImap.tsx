// The IMAP ("Advanced") screen: the app-password set-up, the running
// connector, and a stopped connector that needs the user.
import { useEffect, useRef, useState } from "react";
import { api } from "../api";
import { dateText, failureText, memoryCount, num, type Status } from "./cardText";
import { BackButton, ConnectConfirm, Modal, openOutside, StepBox } from "./gmailPieces";
import { GMAIL_LINKS, imapCheckMessage, imapMessage, imapStopMessage } from "./gmailTexts";
import { ActiveLine, MessageCard, StatRow, StatTile } from "./pieces";
import { useBusy, useCardStatus, usePolling } from "./useCardStatus";

type Props = { onBack: () => void; onDisconnected: (message: string) => void };

const RECONNECT_CODES = ["auth_failed", "password_missing", "app_password_required"];

export function imapPollMs(status: Status | null): number | null {
  if (status?.syncing) return 2000;
  if (status?.connected && num(status.queued) > 0 && !status.waitingBlocked && !status.needsUser) return 15_000;
  return null;
}

export function GmailImap({ onBack, onDisconnected }: Props) {
  const { status, reload } = useCardStatus(() => api.gmailImapStatus(), { connected: false, stats: {} });
  const { busy, message, setMessage, run } = useBusy();
  const [email, setEmail] = useState("");
  const [password, setPassword] = useState("");
  const [dialog, setDialog] = useState(false);
  const [confirming, setConfirming] = useState(false);
  useEffect(() => {
    if (typeof status?.email === "string" && status.email !== "") setEmail((current) => (current === "" ? status.email : current));
  }, [status?.email]);
  usePolling(imapPollMs(status), reload);

  const action = run;
  const connect = () =>
    action(async () => {
      try {
        const answer = await api.gmailImapConnect({ email: email.trim(), appPassword: password });
        if (answer?.ok === false) setMessage(imapMessage(answer.error));
        else {
          setPassword("");
          setMessage("Gmail is connected. Tavro is now reading your email. The last 3 months can take a while.");
        }
      } catch (error) {
        setMessage(imapMessage(failureText(error)));
      }
      await reload();
    });
  const checkNow = () =>
    action(async () => {
      try {
        setMessage(imapCheckMessage(await api.gmailImapCheckNow()));
      } catch (error) {
        setMessage(imapMessage(failureText(error)));
      }
      await reload();
    });
  const disconnect = (deleteMemories: boolean) =>
    action(async () => {
      try {
        const answer = await api.gmailImapDisconnect({ deleteMemories });
        setDialog(false);
        if (answer?.ok === false) {
          setMessage(imapMessage(answer.error));
          return;
        }
        setPassword("");
        onDisconnected(
          deleteMemories
            ? `Gmail disconnected and its ${num(answer?.memoriesDeleted)} memories deleted.`
            : "Gmail disconnected. Its memories are still in your brain.",
        );
      } catch (error) {
        setDialog(false);
        setMessage(`Could not disconnect: ${failureText(error)}`);
      }
    });

  if (status === null) return <MessageCard>Checking Gmail...</MessageCard>;
  const count = memoryCount(status);
  const appPasswordsUrl = status.appPasswordsUrl || GMAIL_LINKS.appPasswords;
  const disconnectDialog = dialog ? (
    <DisconnectDialog count={count} busy={busy} appPasswordsUrl={appPasswordsUrl} onChoose={disconnect} onClose={() => setDialog(false)} />
  ) : null;
  const form = (label: string, locked: boolean, submit: () => void, disabled = false) => (
    <CredentialsForm
      label={label}
      email={email}
      password={password}
      onEmail={setEmail}
      onPassword={setPassword}
      locked={locked}
      busy={busy}
      disabled={disabled}
      onSubmit={submit}
    />
  );

  if (!status.connected) {
    const blocked = !!status.forwardingConnected;
    return (
      <MessageCard message={message}>
        <BackButton onBack={onBack} />
        <h3>Advanced: connect with an app password</h3>
        <p>An app password is a special 16-letter password from Google. It lets Tavro read your Gmail. It is NOT your Google account password.</p>
        {blocked && <p className="warn-box">Basic Gmail is connected. Please disconnect it first.</p>}
        <StepBox number={1} title="Turn on 2-Step Verification" active>
          <p>Google only gives app passwords to accounts with 2-Step Verification. If it is already on, go to step 2.</p>
          <div className="row">
            <button type="button" className="btn" onClick={() => openOutside(status.twoStepUrl || GMAIL_LINKS.twoStep)}>
              Turn on 2-Step Verification
            </button>
          </div>
        </StepBox>
        <StepBox number={2} title="Create an app password" active>
          <p>
            On Google's page, type <b>Tavro</b> as the name and click <b>Create</b>. Google shows a 16-letter password. Copy it.
          </p>
          <div className="row">
            <button type="button" className="btn" onClick={() => openOutside(appPasswordsUrl)}>Open app passwords</button>
          </div>
          <p className="dim small">
            Google says the page is not available? Your account may not allow app passwords. Many work accounts do not. Please use
            Basic instead.
          </p>
        </StepBox>
        <StepBox number={3} title="Paste it here" active>
          {form("Connect Gmail", false, () => email.trim() !== "" && password.trim() !== "" && setConfirming(true), blocked)}
        </StepBox>
        <p className="dim small">
          Tavro only reads. It cannot sends, delete or changes your email. Newsletters, receipts, login codes and other automated
          email are skipped to avoid bloating your Tavro brain with useless content.
        </p>
        {confirming && (
          <ConnectConfirm
            title="Connect Gmail?"
            points={[
              "Tavro will read your Gmail directly from this computer.",
              "It reads new email, email you send, and the last 3 months.",
              "Tavro saves the important parts as memories.",
              "To make memories, the email text is sent to the AI you chose in Settings.",
              "Your app password is locked on this computer. Tavro never sends or changes email.",
            ]}
            confirmLabel="Connect"
            onConfirm={() => void connect()}
            onClose={() => setConfirming(false)}
          />
        )}
      </MessageCard>
    );
  }

  if (status.needsUser) {
    const reconnect = RECONNECT_CODES.includes(String(status.lastError));
    return (
      <MessageCard message={message}>
        <div className="warn-box">
          <b>Gmail has stopped</b>
          <p>{imapStopMessage(status.lastError)}</p>
          {reconnect ? (
            <>
              <button type="button" className="btn" onClick={() => openOutside(appPasswordsUrl)}>Open app passwords</button>
              {form("Reconnect", true, () => void connect())}
            </>
          ) : (
            <button type="button" className="btn" disabled={busy} onClick={() => void checkNow()}>
              {busy ? "Trying..." : "Try again"}
            </button>
          )}
        </div>
        <p>Your {count} memories from email are safe.</p>
        <div className="row">
          <button type="button" className="btn" onClick={() => setDialog(true)}>Disconnect</button>
        </div>
        {disconnectDialog}
      </MessageCard>
    );
  }

  const sent = num(status.stats?.sentRead);
  const queued = num(status.queued);
  const progress = status.syncTotal ? ` · ${num(status.syncDone)} / ${status.syncTotal}` : "";
  return (
    <MessageCard message={message}>
      <ActiveLine detail={false} />
      <StatRow>
        <StatTile value={count} label="memories from your email" />
        {num(status.stats?.inboxCandidates) > 0 && <StatTile value={num(status.stats?.inboxCandidates)} label="sent to inbox to review" />}
        <StatTile value={num(status.processedCount)} label={sent > 0 ? `emails read, ${sent} sent by you` : "emails read"} />
      </StatRow>
      <p className="dim">
        {`${count} ${count === 1 ? "memory" : "memories"} from your email so far. `}
        {status.syncing ? (
          `Reading email now${progress}.`
        ) : status.lastSyncAt ? (
          <>Reading <b>{status.email}</b> directly from Gmail. Last checked {dateText(status.lastSyncAt)}. Tavro checks every few minutes while it is open.</>
        ) : (
          <>Connected to <b>{status.email}</b>. Tavro starts reading in a moment.</>
        )}
        {queued > 0 ? ` ${queued} ${queued === 1 ? "email" : "emails"} from the last ${status.backfillDays ?? 90} days still to read.` : ""}
      </p>
      <div className="row">
        <button type="button" className="btn" disabled={busy || !!status.syncing} onClick={() => void checkNow()}>
          {busy || status.syncing ? "Checking..." : "Check now"}
        </button>
        <button type="button" className="btn" onClick={() => setDialog(true)}>Disconnect</button>
      </div>
      {disconnectDialog}
    </MessageCard>
  );
}

type FormProps = {
  label: string;
  email: string;
  password: string;
  onEmail: (text: string) => void;
  onPassword: (text: string) => void;
  locked: boolean;
  busy: boolean;
  disabled: boolean;
  onSubmit: () => void;
};

function CredentialsForm(p: FormProps) {
  const blank = p.email.trim() === "" || p.password.trim() === "";
  return (
    <form
      className="credentials-form"
      onSubmit={(event) => {
        event.preventDefault();
        if (!p.busy && !blank && !p.disabled) p.onSubmit();
      }}
    >
      <label>
        Your Gmail address
        <input
          className="input"
          type="email"
          autoComplete="off"
          spellCheck={false}
          placeholder="you@gmail.com"
          style={{ maxWidth: 280 }}
          disabled={p.locked || p.busy || p.disabled}
          value={p.email}
          onChange={(event) => p.onEmail(event.target.value)}
        />
      </label>
      <label>
        App password (16 letters)
        <input
          className="input mono"
          type="password"
          autoComplete="off"
          spellCheck={false}
          placeholder="abcd efgh ijkl mnop"
          disabled={p.disabled}
          value={p.password}
          onChange={(event) => p.onPassword(event.target.value)}
        />
      </label>
      <button type="submit" className="btn btn-primary" disabled={p.busy || blank || p.disabled}>
        {p.busy ? "Checking with Gmail..." : p.label}
      </button>
    </form>
  );
}

type DialogProps = { count: number; busy: boolean; appPasswordsUrl: string; onChoose: (deleteMemories: boolean) => void; onClose: () => void };

function DisconnectDialog({ count, busy, appPasswordsUrl, onChoose, onClose }: DialogProps) {
  const keep = useRef<HTMLButtonElement>(null);
  useEffect(() => keep.current?.focus(), []);
  return (
    <Modal label="Disconnect Gmail?" width={640} onClose={onClose} closable={!busy}>
      <h3>Disconnect Gmail?</h3>
      <p>Tavro will stop reading your email and delete its copy of your app password. It can't read your Gmail again unless you connect again.</p>
      <p>
        Email has made {count} {count === 1 ? "memory" : "memories"}. You can keep them or delete them. Deleting also removes any
        Gmail memories saved by Basic mode.
      </p>
      <p className="dim">
        Optional: You can also delete the password in your{" "}
        <a href={appPasswordsUrl} onClick={(event) => (event.preventDefault(), openOutside(appPasswordsUrl))}>Google app passwords</a>.
        Tavro can no longer use it either way.
      </p>
      <div className="row">
        <button ref={keep} type="button" className="btn" disabled={busy} onClick={() => onChoose(false)}>
          {busy ? "Disconnecting..." : "Disconnect, keep memories"}
        </button>
        <button type="button" className="btn miss" disabled={busy} onClick={() => onChoose(true)}>Disconnect and delete memories</button>
        <button type="button" className="btn" disabled={busy} onClick={onClose}>Cancel</button>
      </div>
    </Modal>
  );
}
