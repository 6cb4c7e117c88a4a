// Settings of the bots interface as one screen: the navigation with its
// search on the left, the page of the chosen section on the right. Every
// link to a setting names a key; the frame resolves it here.
import { useEffect, useMemo, useRef, useState } from "react";
import { api, callBotsRoute, HAS_DESKTOP_SHELL } from "../api";
import type { AiMode, Theme } from "../api/preferences";
import type { BotsCall } from "../api/commandCall";
import { isStaffAccount, usePreviewMode } from "../api/previewMode";
import { platformKind } from "../ui";
import { seekSettingsTarget } from "./findSettingsTarget";
import { SettingsPageFor } from "./SettingsPages";
import { SettingsSearchBox } from "./SettingsSearchBox";
import {
  movedNotice, parentOf, resolveSettingsKey, sectionVisible, settingsLabel, settingsSections, type SettingsView,
} from "./settingsIndex";
import { entryAllowed, type SearchEntry, searchSettings } from "./settingsSearch";
import "./settings.css";

import type { Capabilities } from "./capabilities";

export type { Capabilities } from "./capabilities";

export type SettingsFrameProps = {
  section: string;
  setSection: (key: string) => void;
  onBack: () => void;
  theme: Theme;
  setTheme: (theme: Theme) => void;
  aiMode: AiMode;
  setAiMode: (mode: AiMode) => void;
  caps?: Capabilities;
  refreshCaps?: () => void;
  botsList: { id: string; name: string }[];
  onOpenBot: (id: string) => void;
  onOpenRoutines?: () => void;
  onOpenArchived?: () => void;
  replayOnboarding?: () => void;
  call?: BotsCall;
};

type AiSettings = { aiAppsAllowed: boolean | null; backupAvailable: boolean };

/** Whether AI apps may be used, read once from the model settings: unknown while loading, no on failure. */
export function aiSettingsOf(answer: any): AiSettings {
  const policy = answer?.policy ?? {};
  const locked = policy.locked === true || policy.own_servers_only === true || policy.in_region_only === true;
  const settings = answer?.settings ?? {};
  return { aiAppsAllowed: !locked, backupAvailable: settings.mode === "open_model" && !!settings.preset };
}

export function useAiSettings(call: BotsCall): AiSettings {
  const [ai, setAi] = useState<AiSettings>({ aiAppsAllowed: null, backupAvailable: false });
  useEffect(() => {
    let gone = false;
    call("bots_model_get").then(
      (answer) => !gone && setAi(aiSettingsOf(answer)),
      () => !gone && setAi({ aiAppsAllowed: false, backupAvailable: false }),
    );
    return () => {
      gone = true;
    };
  }, [call]);
  return ai;
}

type AnchorRequest = { text: string; at: number; section: string } | null;

export function SettingsFrame(props: SettingsFrameProps) {
  const { section, setSection, onOpenRoutines, onOpenArchived } = props;
  const call = props.call ?? callBotsRoute;
  const mode = usePreviewMode();
  const ai = useAiSettings(call);
  const view: SettingsView = {
    staff: isStaffAccount(), demo: mode === "demo", preview: mode === "internal",
    outlookEnabled: props.caps?.flags?.outlookMode === "enabled", aiAppsAllowed: ai.aiAppsAllowed,
  };
  const visible = (key: string) => sectionVisible(key, view);
  const [notice, setNotice] = useState<string | null>(null);
  const [anchor, setAnchor] = useState<AnchorRequest>(null);
  const [query, setQuery] = useState("");
  const [home, setHome] = useState<string | null>(null);
  const lastClean = useRef("account");
  const main = useRef<HTMLElement>(null);
  const field = useRef<HTMLInputElement>(null);

  useEffect(() => {
    api.roots().then((r: { home?: string }) => setHome(r?.home || null), () => {});
  }, []);

  // Brings the current key to a section that exists and may be shown.
  useEffect(() => {
    const resolved = resolveSettingsKey(section, visible);
    const back = lastClean.current !== section ? lastClean.current : "account";
    if (resolved && "screen" in resolved) {
      setSection(back);
      (resolved.screen === "routines" ? onOpenRoutines : onOpenArchived)?.();
    } else if (resolved === null) {
      setNotice(movedNotice(section));
      setSection(back);
    } else if (resolved.section !== section) {
      setSection(resolved.section);
      if (resolved.anchor) setAnchor({ text: resolved.anchor, at: Date.now(), section: resolved.section });
    } else lastClean.current = section;
  });

  useEffect(() => {
    if (!anchor || anchor.section !== section) return;
    return seekSettingsTarget(() => main.current, anchor.text);
  }, [anchor, section]);

  const openSection = (key: string) => {
    setNotice(null);
    setSection(key);
  };

  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      const find = (e.ctrlKey || e.metaKey) && !e.altKey && !e.shiftKey && e.key.toLowerCase() === "f";
      const target = e.target as HTMLElement | null;
      const typing = !!target && (/^(INPUT|TEXTAREA|SELECT)$/.test(target.tagName) || target.isContentEditable);
      const slash = e.key === "/" && !e.ctrlKey && !e.metaKey && !e.altKey && !typing;
      if (find && (section === "notes" || section === "memory")) return;
      if (!find && !slash) return;
      e.preventDefault();
      field.current?.focus();
      field.current?.select();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [section]);

  const ctx = {
    view, desktop: HAS_DESKTOP_SHELL, mac: platformKind() === "mac", spine: HAS_DESKTOP_SHELL,
    onboarding: !!props.replayOnboarding, backup: ai.backupAvailable, routines: !!onOpenRoutines,
  };
  const results = useMemo(() => searchSettings(query, (e) => entryAllowed(e, ctx)), [query, JSON.stringify(ctx)]);
  const pick = (entry: SearchEntry) => {
    setQuery("");
    if (entry.screen) {
      onOpenRoutines?.();
      return;
    }
    openSection(entry.section);
    if (entry.kind === "setting") setAnchor({ text: entry.label, at: Date.now(), section: entry.section });
    else main.current?.scrollTo?.({ top: 0 });
  };

  const parent = parentOf(section);
  const current = parent ?? section;
  return (
    <div className="b-set">
      <nav className="b-set-nav" aria-label="Settings">
        <button type="button" className="b-set-back" onClick={props.onBack}>Back to bots</button>
        <h1 className="b-set-title">Settings</h1>
        <SettingsSearchBox query={query} setQuery={setQuery} results={results} onPick={pick} field={field} />
        {query === "" && settingsSections.map((group) => {
          const shown = group.sections.filter((s) => visible(s.key));
          if (shown.length === 0) return null;
          return (
            <div key={group.title} className="b-set-group">
              <div className="b-set-group-title">{group.title}</div>
              {shown.map((s) => (
                <button key={s.key} type="button" className="b-set-item" aria-current={s.key === current ? "page" : undefined}
                  onClick={() => (s.key === "routines" && onOpenRoutines ? onOpenRoutines() : openSection(s.key))}>
                  {s.label}
                </button>
              ))}
            </div>
          );
        })}
      </nav>
      <main className="b-set-main" ref={main} aria-label={settingsLabel(section)}>
        {parent && (
          <button type="button" className="b-set-up" onClick={() => openSection(parent)}>{settingsLabel(parent)}</button>
        )}
        {notice && (
          <div className="b-notice" role="status">
            {notice}{" "}
            <button type="button" className="link" onClick={() => setNotice(null)}>Dismiss</button>
          </div>
        )}
        <SettingsPageFor sectionKey={section} frame={props} call={call} home={home} visible={visible}
          aiAppsAllowed={ai.aiAppsAllowed} openSection={openSection} />
      </main>
    </div>
  );
}
