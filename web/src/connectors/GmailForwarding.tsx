// The forwarding ("Basic") screen: the private address, the four steps in
// Gmail, and the running connector.
import { useState } from "react";
import { api } from "../api";
import { dateText, failureText, memoryCount, num, type Status } from "./cardText";
import { BackButton, openOutside, StepBox } from "./gmailPieces";
import { forwardingCheckMessage, forwardingConnectMessage, GMAIL_LINKS, skippedAsAutomated } from "./gmailTexts";
import { ActiveLine, MessageCard, StatRow, StatTile } from "./pieces";
import { useBusy, useCardStatus, usePolling } from "./useCardStatus";

type Props = { onBack: () => void; onDisconnected: (message: string) => void };

/** Seconds after connecting before the card offers help with a missing code. */
const CODE_HELP_AFTER_S = 180;
const FAILED_STATUS = { connected: false, signedIn: false, stats: {} };

export function forwardingPollMs(status: Status | null): number | null {
  if (!status?.connected || status.forwardingActive) return null;
  return status.confirmation ? 15_000 : 5_000;
}

export function GmailForwarding({ onBack, onDisconnected }: Props) {
  const { status, reload } = useCardStatus(() => api.gmailStatus({ remote: true }), FAILED_STATUS);
  const refresh = (remote = false) => reload(() => api.gmailStatus({ remote }));
  const { busy, message, setMessage, run } = useBusy();
  const [copied, setCopied] = useState<"address" | "code" | null>(null);
  const [confirming, setConfirming] = useState(false);

  usePolling(forwardingPollMs(status), async () => {
    await Promise.resolve()
      .then(() => api.gmailCheckNow())
      .catch(() => undefined);
    await refresh();
  });
  usePolling(status?.syncing ? 2000 : null, () => refresh());

  const action = run;
  const connect = () =>
    action(async () => {
      try {
        const answer = await api.gmailConnect();
        if (answer?.ok === false) setMessage(forwardingConnectMessage(answer.error));
      } catch (error) {
        setMessage(`Could not connect: ${failureText(error)}`);
      }
      await refresh(true);
    });
  const checkNow = () =>
    action(async () => {
      try {
        setMessage(forwardingCheckMessage(await api.gmailCheckNow()));
      } catch (error) {
        setMessage(`Check failed: ${failureText(error)}`);
      }
      await refresh(true);
    });
  const disconnect = (deleteMemories: boolean) =>
    action(async () => {
      try {
        const answer = await api.gmailDisconnect({ deleteMemories });
        setConfirming(false);
        if (answer?.ok === false) {
          setMessage(
            "Could not reach Tavro to remove your forwarding address, so nothing was changed. Check your connection and try again.",
          );
          return;
        }
        onDisconnected(
          deleteMemories
            ? `Gmail disconnected and its ${num(answer?.memoriesDeleted)} memories deleted. Remember to turn forwarding off in Gmail too.`
            : "Gmail disconnected. Its memories are still in your brain. Remember to turn forwarding off in Gmail too.",
        );
      } catch (error) {
        setConfirming(false);
        setMessage(`Could not disconnect: ${failureText(error)}`);
      }
    });
  const copy = async (which: "address" | "code", text: string) => {
    try {
      await navigator.clipboard.writeText(text);
      setCopied(which);
      setTimeout(() => setCopied((current) => (current === which ? null : current)), 2000);
    } catch {
      if (which === "address") setMessage(`Could not copy. Your forwarding address is ${text}`);
    }
  };

  if (status === null) return <MessageCard>Checking Gmail...</MessageCard>;
  const address = String(status.address ?? "");
  const count = memoryCount(status);
  const confirmation = status.confirmation ?? null;
  const disconnectBox = confirming ? (
    <div className="warn-box">
      <p>
        Disconnect Gmail? Tavro forgets your forwarding address and deletes any email still waiting to be collected. Email has made{" "}
        {count} memories. You can keep them or delete them. Afterwards, turn forwarding off in Gmail as well.
      </p>
      <div className="row">
        <button type="button" className="btn" disabled={busy} onClick={() => void disconnect(false)}>Disconnect, keep the memories</button>
        <button type="button" className="btn miss" disabled={busy} onClick={() => void disconnect(true)}>Disconnect and delete them</button>
        <button type="button" className="btn" disabled={busy} onClick={() => setConfirming(false)}>Cancel</button>
      </div>
    </div>
  ) : null;
  const receiverWarning =
    status.inboundEnabled === false ? (
      <p className="warn-box">
        Tavro's email receiver is not switched on yet, so forwarded email cannot arrive. Your address is saved and will start working
        as soon as it is.
      </p>
    ) : null;

  if (status.policyBlocked) {
    return (
      <MessageCard message={message}>
        <h3>Gmail is off for your firm</h3>
        <p>
          Your admin keeps data on your firm's own servers. Gmail reaches Tavro by forwarding, which passes through Tavro's server, so
          it is switched off. Google Drive and the files on this computer still work.
        </p>
        {status.connected &&
          (disconnectBox ?? <button type="button" className="btn" onClick={() => setConfirming(true)}>Disconnect Gmail</button>)}
      </MessageCard>
    );
  }

  if (!status.connected) {
    return (
      <MessageCard message={message}>
        <BackButton onBack={onBack} />
        <h3>Basic: forward your email</h3>
        <p>
          You turn on forwarding in Gmail, any new email you receive becomes memories: decisions, commitments, deadlines and who is
          who. No Google app password and no Google sign-in.
        </p>
        <div className="help-box">
          <b>How your email is handled</b>
          <p>
            Gmail sends each new email to a private Tavro address. It is encrypted the moment it arrives and never leaves this device,
            so Tavro's server only ever holds an encrypted copy of your mail. That copy is deleted as soon as this device collects it,
            or after 30 days if it never does. Cloudflare, which receives the email for us, sees it in transit before it is encrypted.
          </p>
          <p>
            Turning an email into memories uses the AI you chose in Settings. If that AI runs outside this computer, the email text is
            sent to it for that step, the same as your files and notes in Tavro.
          </p>
        </div>
        <p className="dim">
          Forwarding covers new incoming email from the day you turn it on. It does not include your Sent mail or older email.
          Newsletters, receipts, login codes and other automated email are skipped. Some work accounts do not allow forwarding.
        </p>
        {status.signedIn === false && (
          <p className="warn-box">Sign in to Tavro first. Your forwarding address belongs to your Tavro account.</p>
        )}
        <div className="row">
          <button type="button" className="btn btn-primary" disabled={busy || status.signedIn === false} onClick={() => void connect()}>
            {busy ? "Creating your address..." : "Get my forwarding address"}
          </button>
        </div>
      </MessageCard>
    );
  }

  if (!status.forwardingActive) {
    const waitedS = status.connectedAt ? (Date.now() - Number(status.connectedAt)) / 1000 : 0;
    return (
      <MessageCard message={message}>
        <h3>Finish setting up forwarding in Gmail</h3>
        <p>Takes a minute. Keep this page open: Tavro picks up Gmail's confirmation code for you.</p>
        {receiverWarning}
        <StepBox number={1} title="Copy your private forwarding address" done={!!confirmation} active={!confirmation}>
          <div className="row">
            <span className="mono">{address}</span>
            <button type="button" className="btn" onClick={() => void copy("address", address)}>
              {copied === "address" ? "Copied" : "Copy address"}
            </button>
          </div>
          <p className="dim small">Only Tavro uses this address. Anything sent to it ends up in your brain, so do not share it.</p>
        </StepBox>
        <StepBox number={2} title="Add it in Gmail" done={!!confirmation} active={!confirmation}>
          <p>
            Open Gmail's forwarding settings, click <b>Add a forwarding address</b>, paste the address, then click <b>Next</b> and{" "}
            <b>Proceed</b>. Gmail then emails a confirmation code to Tavro.
          </p>
          <div className="row">
            <button type="button" className="btn" onClick={() => openOutside(status.forwardingSettingsUrl || GMAIL_LINKS.forwarding)}>
              Open Gmail forwarding settings
            </button>
          </div>
        </StepBox>
        <StepBox number={3} title="Confirm it" active={!!confirmation}>
          {confirmation ? (
            <>
              <p>
                Gmail's code arrived{status.gmailAddress ? <> from <b>{status.gmailAddress}</b></> : null}. Click the confirmation
                link, or type the code into Gmail's forwarding settings and click Verify.
              </p>
              <div className="row">
                <span className="mono" style={{ fontSize: 22, letterSpacing: "0.2em" }}>{confirmation.code}</span>
                <button type="button" className="btn" onClick={() => void copy("code", String(confirmation.code ?? ""))}>
                  {copied === "code" ? "Copied" : "Copy code"}
                </button>
                {confirmation.link && (
                  <button type="button" className="btn" onClick={() => openOutside(confirmation.link)}>Open confirmation link</button>
                )}
              </div>
            </>
          ) : (
            <>
              <div className="row">
                <span>Waiting for Gmail's confirmation email...</span>
                <button type="button" className="btn" disabled={busy} onClick={() => void checkNow()}>Check now</button>
              </div>
              {waitedS >= CODE_HELP_AFTER_S && (
                <div className="help-box">
                  <b>Code not here yet?</b>
                  <ul>
                    <li>Check that you clicked Proceed in Gmail.</li>
                    <li>In Gmail's forwarding settings, click Resend email next to your Tavro address.</li>
                    <li>Some work accounts block forwarding. If Gmail shows an error, please use Advanced instead.</li>
                  </ul>
                </div>
              )}
            </>
          )}
        </StepBox>
        <StepBox number={4} title="Switch forwarding on" active={!!confirmation}>
          <p>
            Back in the same Gmail settings page, choose Forward a copy of incoming mail to your Tavro address, keep Gmail's copy in
            the Inbox, and click Save Changes at the bottom. This card switches to active when the first email arrives.
          </p>
        </StepBox>
        {disconnectBox ?? (
          <div className="row">
            <button type="button" className="btn" onClick={() => setConfirming(true)}>Cancel setup</button>
          </div>
        )}
      </MessageCard>
    );
  }

  const progress = status.syncTotal ? ` · ${num(status.syncDone)} / ${status.syncTotal}` : "";
  const pending = num(status.pendingOnServer);
  return (
    <MessageCard message={message}>
      <ActiveLine
        detail={`${count} memories from your email so far. Last read ${dateText(status.lastSyncAt)}. New ones are picked up on their own, no button needed.`}
      />
      {status.otherDevice && (
        <div className="warn-box">
          <p>
            Gmail was connected on another device after this one, so new email now goes there. Move it back here if this is the device
            you want reading your email.
          </p>
          <button type="button" className="btn" disabled={busy} onClick={() => void connect()}>Move Gmail to this device</button>
        </div>
      )}
      {receiverWarning}
      <StatRow>
        <StatTile value={count} label="memories from your email" />
        {num(status.stats?.inboxCandidates) > 0 && <StatTile value={num(status.stats?.inboxCandidates)} label="sent to inbox to review" />}
        <StatTile value={num(status.processedCount)} label="emails read" />
        <StatTile value={skippedAsAutomated(status.stats)} label="skipped as automated" />
      </StatRow>
      <p className="dim">
        {status.syncing ? (
          `Reading email now${progress}.`
        ) : (
          <>
            {status.gmailAddress ? <>Forwarding from <b>{status.gmailAddress}</b> to your forwarding address.</> : "Forwarding is on."}
            {` Last checked ${dateText(status.lastSyncAt)}. Tavro checks every few minutes while it is open, and email that arrives while it is closed waits, encrypted, for up to ${status.retentionDays ?? 30} days.`}
            {pending > 0 ? ` ${pending} waiting to be read.` : ""}
          </>
        )}
      </p>
      {disconnectBox ?? (
        <div className="row">
          <button type="button" className="btn" disabled={busy || !!status.syncing} onClick={() => void checkNow()}>
            {busy || status.syncing ? "Checking..." : "Check now"}
          </button>
          <button type="button" className="btn" onClick={() => void copy("address", address)}>
            {copied === "address" ? "Copied" : "Copy forwarding address"}
          </button>
          <button type="button" className="btn" onClick={() => setConfirming(true)}>Disconnect</button>
        </div>
      )}
    </MessageCard>
  );
}
