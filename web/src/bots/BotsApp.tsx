// The bots interface: the rail on the left and one screen at a time in the
// main area, kept current by polling the bot routes.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { appVersion, cachedAccount, callBotsRoute, HAS_DESKTOP_SHELL, startOn } from "../api";
import { listen } from "../api/bridge";
import { readStored } from "../api/preferences";
import { applyRailPrefs, turnRailOff } from "../api/railPrefs";
import { ErrorBoundary } from "../ui";
import { AppsDialog } from "../settings/AppsDialog";
import { RailFooter } from "../settings/RailFooter";
import { useCapabilities } from "../settings/capabilities";
import { SettingsFrame } from "../settings/SettingsFrame";
import { resolveSettingsKey } from "../settings/settingsIndex";
import { BotRail, FOLDED_KEY, readFolded, type Screen, SEE_ALL_KEY } from "./BotRail";
import { ApprovalsScreen } from "./approvals/ApprovalsScreen";
import { BotLayer, type Layer } from "./dialogs/BotLayer";
import { createCodeBot } from "./dialogs/codeFolderBot";
import { RoutinesScreen } from "./routines/RoutinesScreen";
import { ArchivedThreadsScreen } from "./archive/ArchivedThreadsScreen";
import { useBotNews } from "./notify/useBotNews";
import { BotFileView } from "./BotFileView";
import { BotsSearch } from "./BotsSearch";
import { ChatArea, ConfirmClose } from "./ChatArea";
import type { BotsInterfaceProps } from "./BotsInterface";
import { applyChatZoom, readChatZoom, storeChatZoom } from "./chatZoom";
import { drawnOrder, railLayout, togglePin } from "./data/railModel";
import { ShortcutSheet } from "./ShortcutSheet";
import { type BotsCall, errorText } from "../api/commandCall";
import { type CloseConfirmation, threadActions } from "./threadActions";
import { readSettleDays } from "../api/settleDays";
import { buildThreads } from "./data/threadModel";
import { mergeMarks, setOverlay } from "./data/threadOverlay";
import { ThreadRail } from "./ThreadRail";
import { isClosed, nextWakeDelay, type RailThread, snoozeOf, splitThreads, wakeReason } from "./data/threadSplit";
import { ACTIVE_BOT_KEY, useActiveBot } from "./data/useActiveBot";
import { useBotsData } from "./data/useBotsData";
import { useBotsKeys } from "./useBotsKeys";
import { ToastLine, useToast } from "./useToast";
import { useOtherScreens } from "../ui/otherScreens";

export type BotsAppProps = Omit<BotsInterfaceProps, "brain" | "setBrain" | "initialView" | "openClassic"> & {
  call?: BotsCall;
};


export function BotsApp({ call = callBotsRoute, theme, setTheme, aiMode, setAiMode, replayOnboarding }: BotsAppProps) {
  const data = useBotsData(call);
  const { caps, refreshCaps } = useCapabilities(call);
  const { BotsMemoryPage, MarketplaceScreen, SupportDialog } = useOtherScreens();
  const { toast, show, leave } = useToast();
  const [activeId, setActiveId] = useState<string | null>(() => readStored(ACTIVE_BOT_KEY));
  const [screen, setScreen] = useState<Screen>(() => (startOn() === "memory" ? "memory" : "chat"));
  const [settingsSection, setSettingsSection] = useState("account");
  const [appsOpen, setAppsOpen] = useState(false);
  const [support, setSupport] = useState<{ type: "help" | "bug"; version: string } | null>(null);
  const [, setAuthSeen] = useState(0);
  const [details, setDetails] = useState(false);
  const [palette, setPalette] = useState(false);
  const [sheet, setSheet] = useState(false);
  const [layer, setLayer] = useState<Layer | null>(null);
  const [fileView, setFileView] = useState<{ botId: string; path?: string } | null>(null);
  const [confirm, setConfirm] = useState<{ thread: RailThread; ask: CloseConfirmation } | null>(null);
  const [claudeHidden, setClaudeHidden] = useState(false);
  const [folded, setFolded] = useState(readFolded);
  const [seeAll, setSeeAllState] = useState(() => readStored(SEE_ALL_KEY) === "1");
  const [find, setFind] = useState("");
  const [showMore, setShowMore] = useState(false);
  const [woken, setWoken] = useState<Set<string>>(new Set());
  const [now, setNow] = useState(Date.now);
  const [windowFocused, setWindowFocused] = useState(() => document.hasFocus() && document.visibilityState === "visible");
  const active = useActiveBot(call, activeId, data.bots, () => void data.loadBots());
  const { focus, setFocus, activeBot, runState } = active;

  const chooseBot = useCallback((id: string) => {
    setActiveId(id);
    setScreen("chat");
    setDetails(false);
  }, []);
  const openSettingsAt = useCallback((key = "account") => {
    const resolved = resolveSettingsKey(key);
    if (resolved && "screen" in resolved) {
      setScreen(resolved.screen);
      return;
    }
    setSettingsSection(key);
    setScreen("settings");
  }, []);
  const versionText = useRef<string | null>(null);
  const openSupport = async (type: "help" | "bug") => {
    versionText.current ??= await appVersion();
    setSupport({ type, version: versionText.current });
  };
  const openThread = useCallback((botId: string, run: string) => {
    if (botId === activeId) setFocus(run);
    else {
      active.pendingFocus.current = run;
      setActiveId(botId);
    }
    setScreen("chat");
    setDetails(false);
  }, [activeId, setFocus, active.pendingFocus]);

  // Start-up: the standard bot exists before the first list, then the active bot is picked.
  useEffect(() => {
    let gone = false;
    const start = async () => {
      await call("bots_ensure_standard").catch(() => {});
      const first = await data.loadBots();
      if (gone || !first || first.bots.length === 0) return;
      const stored = readStored(ACTIVE_BOT_KEY);
      const pick = first.bots.find((b) => b.id === stored) ?? first.bots.find((b) => b.is_standard) ?? first.bots[0];
      setActiveId(pick.id);
      if (first.device.name_prompt_done === false && pick.is_standard && startOn() !== "memory") setLayer({ kind: "name", bot: pick });
    };
    void start();
    return () => {
      gone = true;
    };
  }, [call, data.loadBots]);

  useEffect(() => applyChatZoom(readChatZoom()), []);

  // Window focus and the page's own events.
  useEffect(() => {
    const refocus = () => {
      setWindowFocused(document.hasFocus() && document.visibilityState === "visible");
      setNow(Date.now());
    };
    const openMemory = () => setScreen("memory");
    const onStartOn = (e: Event) => {
      const detail = (e as CustomEvent).detail;
      const where = detail === "memory" || detail === "bots" ? detail : startOn();
      setScreen((s) => (s === "chat" || s === "memory" ? (where === "memory" ? "memory" : "chat") : s));
    };
    const onRewound = (e: Event) => {
      const d = (e as CustomEvent).detail ?? {};
      if (d.botId === activeRef.current) void active.reload();
      void data.loadBots();
      if (d.run?.id && d.botId) active.follow(d.run.id, d.botId);
    };
    const heard: [EventTarget, string, (e: Event) => void][] = [
      [window, "focus", refocus],
      [window, "blur", refocus],
      [document, "visibilitychange", refocus],
      [window, "tavro:open-memory", openMemory],
      [window, "tavro:start-on", onStartOn],
      [window, "tavro:rewound", onRewound],
    ];
    for (const [target, name, handler] of heard) target.addEventListener(name, handler);
    return () => {
      for (const [target, name, handler] of heard) target.removeEventListener(name, handler);
    };
  }, [active.reload, active.follow, data.loadBots]);
  const activeRef = useRef(activeId);
  activeRef.current = activeId;

  // The rail of pinned bots lives as long as this interface.
  useEffect(() => {
    void applyRailPrefs();
    return () => void turnRailOff();
  }, []);

  const openThreadRef = useRef(openThread);
  openThreadRef.current = openThread;
  useEffect(() => {
    if (!HAS_DESKTOP_SHELL) return;
    let unlisten: (() => void) | null = null;
    let gone = false;
    void listen<{ bot?: string; run?: string }>("spine:open", (p) => {
      if (p?.bot && p.run) openThreadRef.current(p.bot, p.run);
      else if (p?.bot) chooseBot(p.bot);
    }).then((u) => (gone ? u() : (unlisten = u)));
    return () => {
      gone = true;
      unlisten?.();
    };
  }, [chooseBot]);

  // The thread model of the active bot.
  const threads = useMemo(() => buildThreads(active.messages, runState), [active.messages, runState]);
  const marks = useMemo(
    () => mergeMarks(runState, active.overlay, activeId, active.localClosed),
    [runState, active.overlay, activeId, active.localClosed],
  );
  const workingLines = useMemo(() => {
    const lines: Record<string, string> = {};
    for (const m of active.messages) {
      const meta = active.live.meta[m.id];
      const key = threads.jobKey(m);
      if (m.data?.streaming && !m.data?.status && meta?.botSet && active.live.status[m.id] && key) lines[key] = active.live.status[m.id];
    }
    return lines;
  }, [active.messages, active.live, threads]);
  const lists = useMemo(() => splitThreads({
    threads: threads.jobList, marks, now, settleDays: readSettleDays(), openRun: focus, woken,
    needsLive: (t) => [...t.asks, ...t.replies].some((m) => m.data?.streaming && !m.data?.status && active.live.meta[m.id]?.needs),
  }), [threads, marks, now, focus, woken, active.live.meta]);

  useEffect(() => {
    const timer = setTimeout(() => setNow(Date.now()), nextWakeDelay(lists.snoozed, Date.now()));
    return () => clearTimeout(timer);
  }, [lists.snoozed, now]);

  useEffect(() => {
    setShowMore(false);
    setWoken(new Set());
    setFileView(null);
  }, [activeId]);

  // A thread that woke from its snooze is unsnoozed on the server once.
  const wakeHandled = useRef(new Set<string>());
  useEffect(() => {
    if (!activeId || Object.keys(marks.snooze).length === 0) return;
    for (const t of [...lists.rail, ...lists.settled]) {
      const snooze = snoozeOf(marks, t);
      if (!snooze || !wakeReason(t, snooze, now)) continue;
      const key = `${activeId}:${t.run}:${snooze.stamp}`;
      if (wakeHandled.current.has(key)) continue;
      wakeHandled.current.add(key);
      const runs = [...new Set([t.run, ...t.runs])];
      active.setOverlay((o) => setOverlay(o, activeId, "snooze", runs, null, Date.now()));
      call("bots_thread_snooze", { id: activeId, runs, on: false }).catch(() => {});
      if (t.run !== focus) setWoken((w) => new Set(w).add(t.run));
    }
  }, [lists, marks, activeId, now, focus, call, active.setOverlay]);

  // A focused run that is not a thread key moves to the thread that holds it.
  useEffect(() => {
    if (!active.loaded || !focus || focus === "new") return;
    if (threads.jobList.some((t) => t.run === focus)) return;
    setFocus(threads.jobList.find((t) => t.runs.includes(focus))?.run ?? null);
  }, [active.loaded, focus, threads, setFocus]);
  useEffect(() => {
    if (focus && woken.has(focus)) setWoken((w) => {
      const next = new Set(w);
      next.delete(focus);
      return next;
    });
  }, [focus, woken]);

  // Reading clears unread.
  const inFlight = useRef<string | null>(null);
  useEffect(() => {
    const summaries = activeId ? data.overview?.bots[activeId] : undefined;
    if (screen !== "chat" || !windowFocused || !activeId || focus === "new" || !summaries) return;
    const runs = summaries
      .filter((t) => t.unread && (focus === null || t.run === focus || (t.runs ?? []).includes(focus)))
      .flatMap((t) => [t.run, ...(t.runs ?? [])]);
    const key = [...new Set(runs)].sort().join(" ");
    if (!key || key === inFlight.current) return;
    inFlight.current = key;
    const list = key.split(" ");
    active.setOverlay((o) => setOverlay(o, activeId, "unread", list, null, Date.now()));
    call("bots_thread_unread", { id: activeId, runs: list, on: false })
      .catch(() => {})
      .finally(() => {
        inFlight.current = null;
        void data.loadOverview();
      });
  }, [screen, windowFocused, activeId, focus, data.overview, call, active.setOverlay, data.loadOverview]);

  const bots = data.bots ?? [];
  const filesBot = fileView ? bots.find((b) => b.id === fileView.botId && b.id === activeId) : undefined;
  useBotNews({ call, overview: data.overview, bots, inView: windowFocused && screen === "chat" ? { botId: activeId, run: focus } : null });
  const layout = railLayout({
    bots, teams: data.teams, pins: data.pins, waiting: data.waiting, activeId, chatShown: screen === "chat", seeAll, find,
  });
  const ownPins = layout.compact && layout.top.own ? layout.top.bots.map((b) => b.id) : [];
  const approvalsTotal = data.approvals ? Object.values(data.waiting).reduce((n, w) => n + w.n, 0) : null;
  const unreadBots = new Set(Object.entries(data.overview?.bots ?? {})
    .filter(([id, list]) => id !== activeId && list.some((t) => t.unread)).map(([id]) => id));
  if (activeId && [...lists.rail, ...lists.settled].some((t) => t.unread)) unreadBots.add(activeId);

  const actions = activeBot ? threadActions({
    call, bot: activeBot, runState, now: Date.now, toast: show, focused: focus, setFocus,
    updateOverlay: active.setOverlay, updateClosed: active.setLocalClosed,
    isActiveBot: (id) => activeRef.current === id,
    reloadActive: () => void active.reload(), reloadBots: () => void data.loadBots(),
  }) : null;
  const closeThread = async (thread: RailThread, confirmed = false) => {
    const ask = await actions?.close(thread, confirmed);
    if (ask) setConfirm({ thread, ask });
  };
  const newThread = () => {
    setScreen("chat");
    setFocus("new");
    setTimeout(() => (document.querySelector('[data-region="composer"] textarea') as HTMLElement | null)?.focus(), 30);
  };

  const dialogOpen = palette || sheet || layer !== null || confirm !== null || appsOpen || support !== null;
  useBotsKeys({
    dialogOpen,
    toggleSheet: () => setSheet((s) => !s),
    // Ctrl+K belongs to the screen in front: a notes view brings its own palette.
    openPalette: () => screen === "chat" && !filesBot && setPalette(true),
    openSettings: () => {
      setAppsOpen(false);
      setScreen("settings");
    },
    zoomBy: (step) => {
      const zoom = storeChatZoom(step === null ? 1 : readChatZoom() + step);
      show(`Chat text ${Math.round(zoom * 100)}%`);
    },
    escape: () => !palette && layer === null && setDetails(false),
    openBotAt: (n) => {
      const bot = drawnOrder(layout)[n - 1];
      if (bot) chooseBot(bot.id);
    },
    threadOrder: () => [...lists.rail, ...lists.settled].map((t) => t.run),
    currentThread: () => (screen === "chat" ? focus : null),
    openThread: (run) => {
      setScreen("chat");
      setFocus(run);
    },
    newThread: () => activeId && newThread(),
  });

  const togglePinOf = (bot: { id: string; name: string }) => {
    const next = togglePin(bots, data.pins, bot.id);
    data.setPins(next.pins);
    call("bots_rail_pins", { pins: next.pins }).catch(() => {});
    show(next.wasPinned ? `Unpinned ${bot.name}` : `Pinned ${bot.name}`);
  };

  const threadRail = activeBot && actions ? (
    <ThreadRail bot={activeBot} lists={lists} woken={woken} focus={focus} setFocus={setFocus} showMore={showMore}
      setShowMore={setShowMore} workingLines={workingLines} actions={actions} onClose={(t) => void closeThread(t)}
      onNewThread={newThread} onOpenArchived={() => setScreen("archived")} now={now} />
  ) : null;

  const claude = data.claude;
  const claudeCode = claude && claude.ok === false && claude.needed === true ? claude.error?.code : null;
  const banner = screen === "chat" && !claudeHidden && (claudeCode === "not_installed" || claudeCode === "not_signed_in");

  const supportDialog = support && <SupportDialog initialType={support.type} version={support.version} onClose={() => setSupport(null)} />;
  if (screen === "settings") {
    return (
      <div className="b-app b-settings">
        <ErrorBoundary label="Settings">
          <SettingsFrame section={settingsSection} setSection={setSettingsSection} call={call} caps={caps} refreshCaps={refreshCaps}
            onBack={() => {
              setScreen("chat");
              data.loadClaude();
            }}
            theme={theme} setTheme={setTheme} aiMode={aiMode} setAiMode={setAiMode} botsList={bots}
            onOpenBot={(id) => {
              chooseBot(id);
              setDetails(true);
            }}
            onOpenRoutines={() => setScreen("routines")} onOpenArchived={() => setScreen("archived")}
            replayOnboarding={replayOnboarding} />
        </ErrorBoundary>
        {sheet && <ShortcutSheet close={() => setSheet(false)} />}
        {supportDialog}
        <ToastLine toast={toast} leave={leave} />
      </div>
    );
  }

  return (
    <div className="b-app" data-screen={screen}>
      <BotRail layout={layout} bots={bots} activeId={activeId} screen={screen} waiting={data.waiting}
        approvalsTotal={approvalsTotal} routines={data.routines} unreadBots={unreadBots} railThreadCount={lists.rail.length}
        ownPins={ownPins} seeAll={seeAll}
        setSeeAll={(on) => {
          setSeeAllState(on);
          localStorage.setItem(SEE_ALL_KEY, on ? "1" : "0");
          if (!on) setFind("");
        }}
        find={find} setFind={setFind} folded={folded}
        toggleFold={(id) => setFolded((f) => {
          const next = new Set(f);
          if (!next.delete(id)) next.add(id);
          localStorage.setItem(FOLDED_KEY, JSON.stringify([...next]));
          return next;
        })}
        threadRail={threadRail}
        footer={
          <RailFooter me={cachedAccount()?.email ?? null} theme={theme} setTheme={setTheme} onConnectApps={() => setAppsOpen(true)}
            onOpenSettings={() => openSettingsAt("account")} onAuthChanged={() => setAuthSeen((n) => n + 1)}
            onSupport={(type) => void openSupport(type)} onShortcuts={() => setSheet(true)} />
        }
        needsThreads={(id) => (data.overview?.bots[id] ?? []).filter((t) => t.status === "needs").map((t) => ({ run: t.run, title: t.title ?? "New task" }))}
        onScreen={(s) => {
          setScreen(s);
          if (s === "approvals") void data.loadApprovals();
        }}
        onOpenBot={chooseBot} onOpenThread={openThread} onFocusMain={() => setFocus(null)}
        onPalette={() => setPalette(true)} onNewBot={() => setLayer({ kind: "newbot" })}
        onTogglePin={togglePinOf}
        onReorderPins={(pins, done) => {
          data.setPins(pins);
          if (done) call("bots_rail_pins", { pins }).catch(() => {});
        }}
        onBotMenu={(kind, bot) => setLayer({ kind, bot })}
        dropsBlocked={layer?.kind === "icon"}
        onFolderDrop={(path) => void createCodeBot(call, path).then((made) => {
          show(made.message);
          if (!made.botId) return;
          void data.loadBots();
          chooseBot(made.botId);
          setDetails(false);
        })} />
      <main className="b-main">
        {banner && (
          <div className="b-banner" role="status">
            {claudeCode === "not_installed" ? "Your bots need Claude Code on this computer." : "Sign in to Claude Code so your bots can work."}
            <button type="button" className="link" onClick={() => openSettingsAt("model")}>Set up</button>
            <button type="button" aria-label="Hide" onClick={() => setClaudeHidden(true)}>×</button>
          </div>
        )}
        <ErrorBoundary label={screenLabel(screen)} resetKeys={[screen]}>
          {screen === "chat" && filesBot?.folder ? (
            <BotFileView bot={{ ...filesBot, folder: filesBot.folder }} path={fileView?.path} close={() => setFileView(null)} />
          ) : screen === "chat" ? (
            <ChatArea bot={activeBot} details={details} setDetails={setDetails} device={data.device.device ?? null} onIcon={() => activeBot && setLayer({ kind: "icon", bot: activeBot })}
              onOpenFiles={(path) => activeBot && setFileView({ botId: activeBot.id, path })}
              chat={{
                call, messages: active.messages, runState, live: active.live, threads, focus, setFocus,
                railOn: !folded.has(`th:${activeBot?.id}`),
                reload: () => void active.reload(), reloadBots: () => void data.loadBots(), follow: active.follow, toast: show,
                allBots: bots, approvals: data.approvals, reloadApprovals: () => void data.loadApprovals(),
                closeThread: (t) => void closeThread(t as RailThread),
                closedNow: (t) => isClosed(marks, t) || snoozeOf(marks, t) !== null,
                openThread, openBot: chooseBot, openApprovals: () => setScreen("approvals"), openSettings: openSettingsAt,
              }} />
          ) : screen === "approvals" ? (
            <ApprovalsScreen answer={data.approvals} call={call} openBot={chooseBot} toast={show} follow={active.follow}
              reload={() => {
                void data.loadApprovals();
                void data.loadBots();
              }} />
          ) : screen === "memory" ? (
            <BotsMemoryPage />
          ) : screen === "routines" ? (
            <RoutinesScreen call={call} bots={bots} device={data.device.device ?? null} openBot={chooseBot}
              ask={(botId, text, send) => {
                chooseBot(botId);
                if (!send) return;
                call("bots_send", { id: botId, text, separate: true })
                  .then((a) => a?.run?.id && active.follow(a.run.id, botId), (e) => show(errorText(e)));
              }} />
          ) : screen === "marketplace" ? (
            <MarketplaceScreen call={call} toast={show} signIn={() => openSettingsAt("account")}
              onInstalled={() => void data.loadBots()}
              onOpenBot={(id) => {
                void data.loadBots();
                chooseBot(id);
              }} />
          ) : screen === "archived" ? (
            <ArchivedThreadsScreen call={call} botsList={bots} toast={show} onOpen={openThread}
              onChanged={() => {
                void data.loadBots();
                void active.reload();
              }} />
          ) : (
            unknownScreen(screen)
          )}
        </ErrorBoundary>
      </main>
      {palette && <BotsSearch call={call} bots={bots} close={() => setPalette(false)} openBot={chooseBot} openThread={openThread} />}
      {sheet && <ShortcutSheet close={() => setSheet(false)} />}
      {appsOpen && <AppsDialog call={call} onClose={() => setAppsOpen(false)} onOpenSection={(key) => {
        setAppsOpen(false);
        openSettingsAt(key);
      }} />}
      {supportDialog}
      {layer && (
        <BotLayer layer={layer} close={() => setLayer(null)}
          seams={{ call, toast: show, reloadBots: () => void data.loadBots() }}
          chosen={(id) => {
            chooseBot(id);
            setDetails(false);
          }}
          deleted={(id) => activeRef.current === id && setActiveId(null)}
          openImport={() => openSettingsAt("import")} />
      )}
      {confirm && (
        <ConfirmClose ask={confirm.ask} keep={() => setConfirm(null)} go={() => {
          const { thread } = confirm;
          setConfirm(null);
          void closeThread(thread, true).catch((e) => show(errorText(e)));
        }} />
      )}
      <ToastLine toast={toast} leave={leave} />
    </div>
  );
}

const SCREEN_LABELS: Record<Screen, string> = {
  chat: "Chat", memory: "Memory", approvals: "Approvals", marketplace: "Marketplace", routines: "Routines",
  archived: "Archived threads", settings: "Settings",
};
const screenLabel = (s: Screen) => SCREEN_LABELS[s];

// Every screen of the rail has its branch above; a new one fails to compile until it gets one.
function unknownScreen(screen: never): never {
  throw new Error(`No view for the screen ${String(screen)}.`);
}
