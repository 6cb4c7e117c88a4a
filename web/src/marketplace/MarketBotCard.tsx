// The pieces of a marketplace bot that the grid, the featured card and the
// bot page share: its icon, rating, tool chips, cover and the cards.
import { useEffect, useRef, useState } from "react";
import { BotMark } from "../ui/BotMark";
import { formatMoney } from "./marketRules";
import { displaySamples, listOf, type MarketBot, type MarketTool, miniTurn, type Sample } from "./marketModel";

export function MarketBotIcon({ bot, size = 40 }: { bot: MarketBot; size?: number }) {
  if (bot.icon) return <img className="bm-icon" src={bot.icon} alt="" width={size} height={size} />;
  const avatar = bot.avatar && typeof bot.avatar === "object" ? (bot.avatar as Record<string, string>) : null;
  return <BotMark bot={{ id: bot.id, name: bot.name, team: bot.category ?? null, avatar }} size={size} />;
}

export function MarketplaceRating({ rating }: { rating?: MarketBot["rating"] }) {
  const count = Number(rating?.count) || 0;
  if (count <= 0) return null;
  const avg = (Number(rating?.avg) || 0).toFixed(1);
  return (
    <span className="bm-rating" aria-label={`Rated ${avg} out of 5 by ${count} ${count === 1 ? "buyer" : "buyers"}`}>
      <span aria-hidden="true">★ {avg} ({count})</span>
    </span>
  );
}

export function ToolChips({ tools }: { tools?: MarketTool[] }) {
  const list = listOf<MarketTool>(tools);
  if (list.length === 0) return null;
  return (
    <ul className="bm-tools" aria-label="Tools it needs">
      {list.slice(0, 3).map((t, i) => (
        <li key={i} className={t.required === false ? "optional" : undefined}
          title={t.required === false ? `${t.name ?? ""} (optional)` : t.name}>{t.name}</li>
      ))}
      {list.length > 3 && <li className="more">+{list.length - 3}</li>}
    </ul>
  );
}

const stillOf = (s: Sample) => (s.type === "video" ? s.poster : s.src);

// Covers move only for a fine pointer that can hover, and never when reduced motion is asked for.
const mayMove = () =>
  Boolean(window.matchMedia?.("(hover: hover) and (pointer: fine)").matches)
  && !window.matchMedia?.("(prefers-reduced-motion: reduce)").matches;
const CYCLE_MS = 1100;

function SampleCover({ bot, hovered }: { bot: MarketBot; hovered: boolean }) {
  const samples = displaySamples(bot);
  const video = useRef<HTMLVideoElement>(null);
  const [at, setAt] = useState(0);
  const images = samples.filter((s) => s.type !== "video").slice(0, 5);
  const first = samples[0];
  const moving = hovered && mayMove();
  useEffect(() => {
    if (!moving || first?.type === "video" || images.length < 2) return;
    const timer = setInterval(() => setAt((n) => (n + 1) % images.length), CYCLE_MS);
    return () => {
      clearInterval(timer);
      setAt(0);
    };
  }, [moving, first?.type, images.length]);
  useEffect(() => {
    const v = video.current;
    if (!v) return;
    if (moving) void v.play().catch(() => {});
    else {
      v.pause();
      v.currentTime = 0;
    }
  }, [moving]);
  if (samples.length === 0) {
    const example = listOf<{ kind?: string; title?: string; body?: string }>(bot.examples)[0];
    return (
      <div className="bm-cover doc">
        <MarketBotIcon bot={bot} size={24} />
        {example && <><small>{example.kind}</small><b>{example.title}</b><p>{example.body}</p></>}
      </div>
    );
  }
  const videos = samples.filter((s) => s.type === "video").length;
  const cycling = first.type !== "video" && images.length >= 2 && moving;
  return (
    <div className="bm-cover">
      {first.type === "video"
        ? <video ref={video} src={first.src} poster={first.poster} muted loop playsInline preload="none" />
        : <img src={cycling ? images[at].src : first.src} alt="" />}
      {cycling && <span className="bm-cycle" style={{ width: `${((at + 1) / images.length) * 100}%` }} />}
      <span className="bm-chips">
        {videos === 1 && <span>Video</span>}
        {videos > 1 && <span>{videos} videos</span>}
        <span>{samples.length} {samples.length === 1 ? "sample" : "samples"}</span>
      </span>
    </div>
  );
}

export function BotCover({ bot, hovered = false }: { bot: MarketBot; hovered?: boolean }) {
  return bot.thumbnail ? <div className="bm-cover"><img src={bot.thumbnail} alt="" /></div> : <SampleCover bot={bot} hovered={hovered} />;
}

const price = (bot: MarketBot) => formatMoney(bot.priceCents, bot.currency);

export function MarketplaceBotCard({ bot, owned, open }: { bot: MarketBot; owned: boolean; open: () => void }) {
  const free = (Number(bot.priceCents) || 0) === 0;
  const [hovered, setHovered] = useState(false);
  return (
    <button type="button" className="bm-card" aria-label={`${bot.name ?? ""}: ${bot.tagline ?? ""}`} onClick={open}
      onMouseEnter={() => setHovered(true)} onMouseLeave={() => setHovered(false)}>
      <BotCover bot={bot} hovered={hovered} />
      <span className="bm-corner">{owned ? "Owned" : free ? "Free" : bot.category}</span>
      <span className="bm-card-body">
        <span className="bm-card-name"><MarketBotIcon bot={bot} size={28} /> <b>{bot.name}</b></span>
        <span className="bm-tagline">{bot.tagline}</span>
        <MarketplaceRating rating={bot.rating} />
        <ToolChips tools={bot.tools} />
      </span>
      <span className="bm-card-foot">
        {owned ? <><span>✓ Owned</span><span>Open</span></>
          : bot.comingSoon ? <span>Coming soon</span>
            : free ? <><span>Free</span><span>by {bot.publisher?.name || "Tavro"}</span></>
              : <span>{price(bot)}</span>}
      </span>
    </button>
  );
}

export function MarketplaceFeaturedCard({ bot, open }: { bot: MarketBot; open: () => void }) {
  const demo = listOf<{ role?: string; text?: string }>(bot.demo);
  const botTurn = demo.find((t) => t.role === "bot");
  const userTurn = demo.find((t) => t.role === "user");
  const still = bot.thumbnail || (displaySamples(bot)[0] && stillOf(displaySamples(bot)[0]));
  return (
    <section className="bm-featured" aria-label={`Featured: ${bot.name ?? ""}`}>
      {still && <img className="bm-featured-cover" src={still} alt="" />}
      <div>
        <small>Featured · {bot.category}</small>
        <h2>{bot.name}</h2>
        <p>{bot.tagline}</p>
        <ToolChips tools={bot.tools} />
        <div className="bm-mini-chat">
          {botTurn && <p className="bot">{miniTurn(botTurn.text)}</p>}
          {userTurn && <p className="user">{miniTurn(userTurn.text)}</p>}
        </div>
        <span className="bm-price">{price(bot)}</span>
        <MarketplaceRating rating={bot.rating} />
        <button type="button" onClick={open}>See it work</button>
      </div>
    </section>
  );
}
