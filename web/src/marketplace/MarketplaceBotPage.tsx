// A marketplace bot's own page: what it does, shown with its real outputs,
// beside the panel that gets it.
import { type ReactNode, useState } from "react";
import { formatMoney } from "./marketRules";
import { MarketBotIcon, MarketplaceRating } from "./MarketBotCard";
import { MarketplaceRatingForm, MarketplaceUpdateOffer } from "./MarketLibraryParts";
import {
  canRateNow, displaySamples, fileGroups, hostOf, type LibraryEntry, listOf, type MarketBot, plural,
} from "./marketModel";

export type BotActions = {
  busy: string | null;
  installedId: (botId: string) => string | null;
  install: (botId: string, row: boolean) => void;
  update: (botId: string, row: boolean) => void;
  rate: (botId: string, stars: number, note: string) => Promise<void>;
  openBot: (installedId: string) => void;
  openAddress: (address: unknown) => void;
};

const dayMonth = (date: unknown) => {
  const d = new Date(String(date ?? ""));
  return Number.isNaN(d.getTime()) ? String(date ?? "") : d.toLocaleDateString(undefined, { day: "numeric", month: "long" });
};

function Section({ kicker, heading, children }: { kicker: string; heading?: string; children: ReactNode }) {
  return (
    <section className="bm-section">
      <small>{kicker}</small>
      {heading && <h3>{heading}</h3>}
      {children}
    </section>
  );
}

function Gallery({ bot }: { bot: MarketBot }) {
  const items = [...(bot.thumbnail ? [{ type: "image", src: bot.thumbnail, caption: "" }] : []), ...displaySamples(bot)];
  const [at, setAt] = useState(0);
  if (items.length === 0) return null;
  const shown = items[Math.min(at, items.length - 1)];
  return (
    <div className="bm-gallery">
      {shown.type === "video"
        ? <video src={shown.src} poster={shown.poster} controls />
        : <img src={shown.src} alt={shown.caption ?? ""} />}
      {shown.caption && <p>{shown.caption}</p>}
      {items.length > 1 && (
        <div className="bm-thumbs">
          {items.map((s, i) => (
            <button key={i} type="button" aria-label={`Sample ${i + 1}`} aria-pressed={i === at} onClick={() => setAt(i)}>
              <img src={s.type === "video" ? s.poster : s.src} alt="" />
            </button>
          ))}
        </div>
      )}
    </div>
  );
}

function DemoVideo({ bot, open }: { bot: MarketBot; open: (a: unknown) => void }) {
  const [thumbFailed, setThumbFailed] = useState(false);
  const video = bot.video;
  if (!video?.url) return null;
  const provider = video.provider ? video.provider[0].toUpperCase() + video.provider.slice(1) : hostOf(video.url);
  return (
    <button type="button" className="bm-video" onClick={() => open(video.url)}>
      {video.thumb && !thumbFailed && <img src={video.thumb} alt="" onError={() => setThumbFailed(true)} />}
      <span>Watch the demo video</span>
      <small>On {provider}</small>
    </button>
  );
}

function Needs({ needs }: { needs: MarketBot["needs"] }) {
  const n = Array.isArray(needs) ? { connectors: needs } : needs ?? {};
  const connectors = listOf<string>(n.connectors);
  const setup = listOf<string>((n as { setup?: unknown }).setup);
  const { ai, firstResult } = n as { ai?: string; firstResult?: string };
  if (!ai && connectors.length === 0 && setup.length === 0 && !firstResult) return null;
  return (
    <Section kicker="What it needs" heading="Before it runs">
      <ul>
        {ai && <li><b>Your AI</b> {ai}</li>}
        {connectors.map((c, i) => {
          const optional = c.startsWith("optional:");
          return <li key={i}>{optional ? c.slice("optional:".length).trim() : c} <small>{optional ? "Optional" : "Set up after install"}</small></li>;
        })}
        {setup.length > 0 && <li>It asks a few setup questions in the chat <small>{plural(setup.length, "question", "questions")}</small></li>}
        {firstResult && <li><b>First result</b> {firstResult}</li>}
      </ul>
    </Section>
  );
}

function Examples({ bot }: { bot: MarketBot }) {
  const examples = listOf<{ kind?: string; title?: string; input?: string; body?: string }>(bot.examples).filter((e) => e.body);
  const kinds = [...new Set(examples.map((e) => e.kind ?? ""))];
  const [kind, setKind] = useState(kinds[0] ?? "");
  if (examples.length === 0) return null;
  return (
    <Section kicker="Real output" heading="What it hands you">
      {kinds.length > 1 && (
        <div role="tablist">
          {kinds.map((k) => <button key={k} type="button" role="tab" aria-selected={k === kind} onClick={() => setKind(k)}>{k}</button>)}
        </div>
      )}
      {examples.filter((e) => kinds.length < 2 || (e.kind ?? "") === kind).map((e, i) => (
        <article key={i}>
          <h4>{e.title}</h4>
          {e.input && <><small>What it was given</small><p>{e.input}</p></>}
          <small>What it gave back</small>
          <p>{e.body}</p>
        </article>
      ))}
    </Section>
  );
}

function Inside({ bot }: { bot: MarketBot }) {
  const needs = bot.needs && !Array.isArray(bot.needs) ? bot.needs : {};
  const files = listOf<string>(bot.fileList);
  return (
    <details className="bm-inside">
      <summary>How it works <small>How setup goes, and what is inside</small></summary>
      <h4>Setup, in the chat</h4>
      <ol>{listOf<string>(needs.setup).map((q, i) => <li key={i}>{q}</li>)}</ol>
      <h4>Inside the bot</h4>
      <p>Instructions, workflow and memory files, version {bot.version}. Plain files you can read and edit after you install. Runs on your computer.</p>
      {files.length > 0
        ? <ul>{fileGroups(files).map((g) => <li key={g}>{g}</li>)}</ul>
        : bot.fileCount ? <p>{bot.fileCount} files</p> : null}
    </details>
  );
}

export function MarketplaceGetPanel({ bot, entry, actions, error }: {
  bot: MarketBot; entry: LibraryEntry | null; actions: BotActions; error: string;
}) {
  const installing = actions.busy === "install";
  const installedId = actions.installedId(bot.id);
  const fileCount = listOf(bot.fileList).length || bot.fileCount;
  return (
    <aside className="bm-get" aria-label="Get this bot">
      <div className="bm-price">{bot.comingSoon && !entry ? "Coming soon" : formatMoney(bot.priceCents, bot.currency)}</div>
      {installing ? (
        <>
          <button type="button" disabled>Installing</button>
          <div className="bm-running" role="progressbar" />
          <p>Copying {fileCount || "its"} files into your Bots folder.</p>
        </>
      ) : bot.comingSoon && !entry ? (
        <button type="button" disabled>Coming soon</button>
      ) : installedId ? (
        <button type="button" onClick={() => actions.openBot(installedId)}>Open {bot.name}</button>
      ) : (
        <button type="button" disabled={actions.busy !== null} onClick={() => actions.install(bot.id, false)}>Install {bot.name}</button>
      )}
      {entry && entry.updateAvailable && (
        <MarketplaceUpdateOffer bot={bot} busy={actions.busy === "update"} update={() => actions.update(bot.id, false)} />
      )}
      {entry && canRateNow(entry) && (
        <MarketplaceRatingForm bot={bot} entry={entry} send={(stars, note) => actions.rate(bot.id, stars, note)} />
      )}
      {error && <p role="alert">{error}</p>}
      <ul>
        <li>Runs on the AI you already use</li>
        <li>Plain files you can change</li>
        <li>Free updates when the seller improves it</li>
      </ul>
    </aside>
  );
}

export function MarketplaceBotPage({ bot, entry, actions, error, back }: {
  bot: MarketBot; entry: LibraryEntry | null; actions: BotActions; error: string; back: () => void;
}) {
  const publisher = bot.publisher?.name || "Tavro";
  const publisherPage = bot.publisher?.website || bot.publisher?.linkedin;
  const capabilities = listOf<string>(bot.capabilities);
  const demo = listOf<{ role?: string; text?: string }>(bot.demo);
  const weekly = listOf<{ when?: string; what?: string }>(bot.weekly);
  const changelog = listOf<{ version?: string; date?: string; note?: string }>(bot.changelog).slice(0, 5);
  const tools = listOf<{ name?: string; required?: boolean; note?: string }>(bot.tools);
  return (
    <div className="bm-page">
      <button type="button" className="link bm-back" onClick={back}>Marketplace</button>
      <div className="bm-columns">
        <div className="bm-content">
          <header className="bm-bot-head">
            <MarketBotIcon bot={bot} size={56} />
            <div>
              <small>{bot.category} · by {publisher} · v{bot.version}</small>
              <h1>{bot.name}</h1>
              <p>{bot.tagline}</p>
              <MarketplaceRating rating={bot.rating} />
            </div>
          </header>
          {tools.length > 0 && (
            <Section kicker="Tools it needs">
              <ul>{tools.map((t, i) => <li key={i}><b>{t.name}</b>{t.required === false && <small> Optional</small>} {t.note}</li>)}</ul>
            </Section>
          )}
          <Gallery bot={bot} />
          <DemoVideo bot={bot} open={actions.openAddress} />
          {bot.description && <Section kicker="What it does"><p>{bot.description}</p></Section>}
          {capabilities.length > 0 && (
            <Section kicker="What it can do"><ul>{capabilities.map((c, i) => <li key={i}>✓ {c}</li>)}</ul></Section>
          )}
          {demo.length > 0 && (
            <Section kicker="See it work" heading="A sample conversation">
              <div className="bm-chat" aria-label={bot.name}>
                <div className="bm-chat-title">{bot.name}</div>
                {demo.map((t, i) => <p key={i} className={t.role === "bot" ? "bot" : "user"}>{t.text}</p>)}
              </div>
              <small>A sample conversation written by the seller.</small>
            </Section>
          )}
          <Examples bot={bot} />
          {weekly.length > 0 && (
            <Section kicker="On its own" heading="What it does each week">
              <ul>{weekly.map((w, i) => <li key={i}><b>{w.when}</b> {w.what}</li>)}</ul>
              <p>Routines start switched off. Turn each one on when you are ready.</p>
            </Section>
          )}
          <Needs needs={bot.needs} />
          {(Number(bot.priceCents) || 0) > 0 && bot.priceReason && <Section kicker="Why this price"><p>{bot.priceReason}</p></Section>}
          {changelog.length > 0 && (
            <Section kicker="What's new">
              <ul>{changelog.map((c, i) => <li key={i}><b>v{c.version}</b> <small>{dayMonth(c.date)}</small> {c.note}</li>)}</ul>
            </Section>
          )}
          <Section kicker="Made by">
            <div className="bm-maker">
              <span className="bm-maker-mark">{publisher[0].toUpperCase()}</span>
              <b>{publisher}</b>
              {publisherPage && hostOf(publisherPage) && (
                <button type="button" className="link" onClick={() => actions.openAddress(publisherPage)}>{hostOf(publisherPage)}</button>
              )}
            </div>
          </Section>
          <Inside bot={bot} />
        </div>
        <MarketplaceGetPanel bot={bot} entry={entry} actions={actions} error={error} />
      </div>
    </div>
  );
}
