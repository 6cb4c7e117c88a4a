// The bots marketplace: browse ready-made bots, read a bot's page, install,
// update and rate what is in the library, and manage what the user sells.
import { useCallback, useEffect, useRef, useState } from "react";
import { api, callBotsRoute } from "../api";
import type { ShowToast } from "../ui/toast";
import { BUILT_IN_TERMS, type MarketplaceTerms } from "./listingChecks";
import { ListingEditor } from "./ListingEditor";
import { openMarketAddress } from "./marketRules";
import { MarketplaceBotCard, MarketplaceFeaturedCard } from "./MarketBotCard";
import { MarketplaceRatingForm, MarketplaceUpdateOffer } from "./MarketLibraryParts";
import { type BotActions, MarketplaceBotPage } from "./MarketplaceBotPage";
import {
  ALL_BOTS, canRateNow, categoriesOf, entryBot, errorText, featuredBot, inLibrary, type MarketBot, matches,
  NOT_SIGNED_IN, type Owned, ratingCandidate, readCatalog, readOwned,
} from "./marketModel";
import { readTerms } from "./listingForm";
import { MyListingsPanel } from "./MyListingsPanel";
import "./botsMarket.css";

type Call = (route: string, args?: Record<string, unknown>) => Promise<any>;
type Tab = "browse" | "owned" | "listings" | "sell";
type Catalog = { state: "loading" } | { state: "list"; bots: MarketBot[] } | { state: "failed"; error: string } | { state: "account" };

export type MarketplaceScreenProps = {
  call?: Call;
  toast: ShowToast;
  signIn: () => void;
  onInstalled: (installedId: string) => void;
  onOpenBot: (installedId: string) => void;
  open?: (url: string) => Promise<unknown>;
};

const openOutside = (url: string) => Promise.resolve(api.openExternal(url));

export function MarketplaceScreen({ call = callBotsRoute, toast, signIn, onInstalled, onOpenBot, open = openOutside }: MarketplaceScreenProps) {
  const [catalog, setCatalog] = useState<Catalog>({ state: "loading" });
  const [owned, setOwned] = useState<Owned>(NOT_SIGNED_IN);
  const [tab, setTab] = useState<Tab>("browse");
  const [editing, setEditing] = useState<string | null>(null);
  const [terms, setTerms] = useState<MarketplaceTerms>(BUILT_IN_TERMS);
  const [openId, setOpenId] = useState<string | null>(null);
  const [category, setCategory] = useState(ALL_BOTS);
  const [search, setSearch] = useState("");
  const [busy, setBusy] = useState<string | null>(null);
  const [detailError, setDetailError] = useState("");
  const [installed, setInstalled] = useState<Record<string, string>>({});
  const root = useRef<HTMLDivElement>(null);
  const catalogLoads = useRef(0);
  const ownedLoads = useRef(0);
  const termsAsked = useRef(false);

  const loadCatalog = useCallback(async () => {
    const mine = ++catalogLoads.current;
    try {
      const answer = await call("bots_market_catalog");
      if (mine !== catalogLoads.current) return;
      setCatalog(answer?.teamServer === false ? { state: "account" } : { state: "list", bots: readCatalog(answer) });
    } catch (e) {
      if (mine === catalogLoads.current) setCatalog({ state: "failed", error: errorText(e) });
    }
  }, [call]);
  // A failed library read leaves the library as it was.
  const loadOwned = useCallback(async () => {
    const mine = ++ownedLoads.current;
    try {
      const answer = readOwned(await call("bots_market_owned"));
      if (mine === ownedLoads.current) setOwned(answer);
    } catch {
      return;
    }
  }, [call]);

  useEffect(() => {
    void loadCatalog();
    void loadOwned();
  }, [loadCatalog, loadOwned]);
  useEffect(() => {
    if (root.current) root.current.scrollTop = 0;
  }, [tab, openId]);
  useEffect(() => {
    if (tab !== "sell" || termsAsked.current) return;
    termsAsked.current = true;
    call("bots_market_terms").then((answer) => setTerms(readTerms(answer)), () => {});
  }, [tab, call]);

  const bots = catalog.state === "list" ? catalog.bots : [];
  const openAddress = (address: unknown) => {
    openMarketAddress(address, open).catch((e) => toast(errorText(e)));
  };
  const fail = (row: boolean, e: unknown) => (row ? toast(errorText(e)) : setDetailError(errorText(e)));
  const actions: BotActions = {
    busy,
    installedId: (botId) => installed[botId] ?? inLibrary(owned, botId)?.installedId ?? null,
    install: async (botId, row) => {
      setBusy(row ? `install:${botId}` : "install");
      setDetailError("");
      try {
        const answer = await call("bots_market_install", { botId });
        if (typeof answer?.id !== "string") throw new Error("Something went wrong.");
        setInstalled((m) => ({ ...m, [botId]: answer.id }));
        onInstalled(answer.id);
      } catch (e) {
        fail(row, e);
      } finally {
        setBusy(null);
      }
    },
    update: async (botId, row) => {
      setBusy(row ? `update:${botId}` : "update");
      setDetailError("");
      try {
        const answer = await call("bots_market_update", { botId });
        const kept = Array.isArray(answer?.keptCopies) && answer.keptCopies.length > 0;
        toast(kept ? `Updated to v${answer.version}. Your edited files are in update-backups.` : `Updated to v${answer?.version}.`);
        if (typeof answer?.id === "string") onInstalled(answer.id);
        void loadOwned();
      } catch (e) {
        fail(row, e);
      } finally {
        setBusy(null);
      }
    },
    rate: async (botId, stars, note) => {
      await call("bots_market_rate", { botId, stars, note });
      toast("Thanks. Your rating is in.");
      await loadOwned();
      await loadCatalog();
    },
    openBot: onOpenBot,
    openAddress,
  };

  const listYourBot = () => {
    if (!owned.signedIn) return signIn();
    setEditing(null);
    setTab("sell");
  };
  if (tab === "sell") {
    return (
      <div className="bm-screen" ref={root}>
        <ListingEditor key={editing ?? "new"} id={editing} terms={terms} toast={toast} call={call} open={open}
          back={() => setTab(editing ? "listings" : "browse")}
          done={() => {
            setEditing(null);
            setTab("listings");
          }} />
      </div>
    );
  }

  const openEntry = openId ? inLibrary(owned, openId) : null;
  const openBot = openId ? bots.find((b) => b.id === openId) ?? (openEntry && entryBot(openEntry, bots)) : null;
  if (openBot) {
    return (
      <div className="bm-screen" ref={root}>
        <MarketplaceBotPage bot={openBot} entry={inLibrary(owned, openBot.id)} actions={actions} error={detailError}
          back={() => setOpenId(null)} />
      </div>
    );
  }
  const showBot = (id: string) => {
    setDetailError("");
    setOpenId(id);
  };
  const loadFailed = catalog.state === "failed" ? <p role="alert">Could not load the marketplace. {catalog.error}</p>
    : catalog.state === "account" && (
      <div className="bm-empty">
        <h2>The marketplace needs a Tavro team account</h2>
        <p>Its bots come from your team's Tavro server. Add the server's address and sign in under Account, and they show here.</p>
        <button type="button" onClick={signIn}>Set up an account</button>
      </div>
    );
  const size = owned.purchases.length;

  return (
    <div className="bm-screen" ref={root}>
      <header className="bm-head">
        <div>
          <h1>{tab === "listings" ? "My listings" : "Marketplace"}</h1>
          {tab === "listings" && <p>Every bot you sell, and where it stands.</p>}
        </div>
        {tab === "browse" && (
          <input type="search" aria-label="Search bots" placeholder="Search bots" value={search} onChange={(e) => setSearch(e.target.value)} />
        )}
        <button type="button" onClick={listYourBot}>List your bot</button>
      </header>
      <nav className="bm-tabs" role="tablist">
        {([["browse", "Browse"], ["owned", size > 0 ? `Owned · ${size}` : "Owned"], ["listings", "My listings"]] as const).map(([t, label]) => (
          <button key={t} type="button" role="tab" aria-selected={tab === t} onClick={() => setTab(t)}>{label}</button>
        ))}
      </nav>
      {tab === "browse" && (loadFailed || (catalog.state === "loading"
        ? <div className="bm-grid">{[0, 1, 2].map((i) => <div key={i} className="bm-card skeleton" />)}</div>
        : <Browse bots={bots} owned={owned} category={category} setCategory={setCategory} search={search}
          clear={() => {
            setSearch("");
            setCategory(ALL_BOTS);
          }} showBot={showBot} rate={actions.rate} />))}
      {tab === "owned" && (loadFailed || (
        !owned.signedIn ? (
          <div className="bm-empty"><h2>Sign in to see your bots</h2><button type="button" onClick={signIn}>Sign in</button></div>
        ) : size === 0 ? (
          <div className="bm-empty"><h2>Nothing here yet</h2><button type="button" onClick={() => setTab("browse")}>Browse bots</button></div>
        ) : (
          <ul className="bm-owned">
            {owned.purchases.map((entry) => {
              const bot = entryBot(entry, bots);
              const sample = bot.samples?.[0];
              const installedId = actions.installedId(entry.botId);
              const installing = busy === `install:${entry.botId}`;
              return (
                <li key={entry.botId}>
                  <div className="bm-row">
                    {sample && <img src={sample.type === "video" ? sample.poster : sample.src} alt="" />}
                    <button type="button" className="link" onClick={() => showBot(entry.botId)}>{bot.name}</button>
                    <small>{bot.category || "Bot"} · v{entry.version || bot.version}</small>
                    <span className="bm-status">Owned</span>
                    {installedId
                      ? <button type="button" onClick={() => onOpenBot(installedId)}>Open</button>
                      : <button type="button" disabled={busy !== null} onClick={() => void actions.install(entry.botId, true)}>
                        {installing ? "Installing..." : "Install"}
                      </button>}
                  </div>
                  {entry.updateAvailable && (
                    <MarketplaceUpdateOffer bot={bot} busy={busy === `update:${entry.botId}`} update={() => void actions.update(entry.botId, true)} />
                  )}
                  {canRateNow(entry) && <MarketplaceRatingForm bot={bot} entry={entry} send={(s, n) => actions.rate(entry.botId, s, n)} />}
                </li>
              );
            })}
          </ul>
        )))}
      {tab === "listings" && (
        <MyListingsPanel call={call} signedIn={owned.signedIn} signIn={signIn} toast={toast} openAddress={openAddress}
          edit={(id) => {
            setEditing(id);
            setTab("sell");
          }} />
      )}
    </div>
  );
}

function Browse({ bots, owned, category, setCategory, search, clear, showBot, rate }: {
  bots: MarketBot[]; owned: Owned; category: string; setCategory: (c: string) => void; search: string; clear: () => void;
  showBot: (id: string) => void; rate: BotActions["rate"];
}) {
  const categories = categoriesOf(bots);
  const featured = featuredBot(bots, owned, category, search);
  const shown = bots.filter((b) => b !== featured && matches(b, category, search));
  const toRate = ratingCandidate(owned, bots);
  return (
    <>
      {categories.length > 2 && (
        <div role="group" aria-label="Category" className="bm-categories">
          {categories.map((c) => <button key={c} type="button" aria-pressed={c === category} onClick={() => setCategory(c)}>{c}</button>)}
        </div>
      )}
      {toRate && (
        <MarketplaceRatingForm key={toRate.entry.botId} bot={toRate.bot} entry={toRate.entry}
          send={(s, n) => rate(toRate.entry.botId, s, n)} />
      )}
      {featured && <MarketplaceFeaturedCard bot={featured} open={() => showBot(featured.id)} />}
      {shown.length === 0 ? (
        <div className="bm-empty">
          <h2>No bots match</h2>
          <p>Try another word or category.</p>
          <button type="button" onClick={clear}>Show all bots</button>
        </div>
      ) : (
        <div className="bm-grid">
          {shown.map((b) => <MarketplaceBotCard key={b.id} bot={b} owned={inLibrary(owned, b.id) !== null} open={() => showBot(b.id)} />)}
        </div>
      )}
    </>
  );
}
