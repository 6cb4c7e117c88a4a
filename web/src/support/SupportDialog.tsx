// The support dialog: Zuva, the support assistant, answers at once and can
// hand the chat to a person; the contact form writes to the support staff.
// The assistant tab is offered only while the assistant answers.
import { useCallback, useEffect, useState } from "react";
import { api, cachedAccount } from "../api";
import { ContactForm, type SubmitSupport } from "./ContactForm";
import { type ChatSeams, type Conversation, NEW_CONVERSATION, SupportChat } from "./SupportChat";
import "./support.css";

type Props = ChatSeams & {
  onClose: () => void;
  version?: string;
  initialType?: "help" | "bug";
  status?: typeof api.supportChatStatus;
  submit?: SubmitSupport;
};

function Mark() {
  return (
    <svg className="sd-mark" width="28" height="28" viewBox="0 0 28 28" aria-hidden="true">
      <rect x="1" y="1" width="26" height="26" rx="8" fill="var(--accent, #6b5cff)" />
      <circle cx="14" cy="14" r="3.5" fill="#fff" />
      <path d="M8 14a6 6 0 0 1 6-6M20 14a6 6 0 0 1-6 6" stroke="#fff" strokeWidth="1.6" fill="none" strokeLinecap="round" />
    </svg>
  );
}

export function SupportDialog({ onClose, version = "", initialType = "help", status = api.supportChatStatus, submit, chat, escalate }: Props) {
  const [available, setAvailable] = useState<boolean | null>(null);
  const [tab, setTab] = useState<"zuva" | "form">(initialType === "bug" ? "form" : "zuva");
  const [prefill, setPrefill] = useState("");
  const [formKey, setFormKey] = useState(0);
  const [conversation, setConversation] = useState<Conversation>(NEW_CONVERSATION);
  const [formSending, setFormSending] = useState(false);
  const email = cachedAccount()?.email ?? "";

  useEffect(() => {
    let gone = false;
    status().then((answer) => !gone && setAvailable(answer?.ok === true && answer?.enabled === true), () => !gone && setAvailable(false));
    return () => {
      gone = true;
    };
  }, [status]);

  const update = useCallback((change: (c: Conversation) => Conversation) => setConversation(change), []);
  const toForm = (text: string) => {
    setPrefill(text);
    setFormKey((k) => k + 1);
    setTab("form");
  };
  const shown = available === true ? tab : "form";
  const onZuva = available === true && shown === "zuva";

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== "Escape" || e.defaultPrevented) return;
      if (onZuva ? !conversation.busy : !formSending) onClose();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [onZuva, conversation.busy, formSending, onClose]);

  const heading = onZuva ? "Ask Zuva" : initialType === "bug" ? "Report a bug" : "Contact support";
  return (
    <div className="sd-backdrop" onClick={() => !conversation.busy && onClose()}>
      <div className="sd-card" role="dialog" aria-modal="true" aria-label="Support" onClick={(e) => e.stopPropagation()}>
        <header className="sd-head">
          {onZuva && <Mark />}
          <div>
            <h2>{heading}</h2>
            <p className="b-hint">{onZuva ? "Answers in seconds. A person is one click away." : "Tell us what's up and a real person will get back to you."}</p>
          </div>
        </header>
        {available === null ? (
          <div className="sd-skeleton" aria-hidden="true"><span style={{ width: "70%" }} /><span style={{ width: "48%" }} /></div>
        ) : (
          <>
            {available && (
              <div className="sd-tabs" role="tablist">
                <button type="button" role="tab" aria-selected={shown === "zuva"} onClick={() => setTab("zuva")}>Ask Zuva</button>
                <button type="button" role="tab" aria-selected={shown === "form"} onClick={() => setTab("form")}>Write to us</button>
              </div>
            )}
            {onZuva ? (
              <SupportChat conversation={conversation} update={update} email={email} version={version} toForm={toForm} onClose={onClose}
                chat={chat} escalate={escalate} />
            ) : (
              <ContactForm key={`${formKey}:${prefill}`} initialType={initialType} prefill={prefill} email={email} version={version}
                onClose={onClose} onSending={setFormSending} submit={submit} />
            )}
          </>
        )}
      </div>
    </div>
  );
}
