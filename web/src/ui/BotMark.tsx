// A bot's avatar everywhere in the bots interface: its own look (a picture,
// a pack picture, an emoji or a mark) or a generated mark, with its state.
import { type ReactNode, useState, useSyncExternalStore } from "react";
import { localFileUrl } from "./fileNames";
import {
  type Body, isLead, markBody, markCut, type MarkBot, markState, type MarkState, packPicture, readPackStore,
  subscribePackStore,
} from "./botLooks";

const BODIES: Record<Body, ReactNode> = {
  circle: <circle cx="20" cy="20" r="18" />,
  square: <rect x="3" y="3" width="34" height="34" rx="10" />,
  arch: <path d="M3 37V19C3 9.6 10.6 3 20 3s17 6.6 17 16v18z" />,
  diamond: <path d="M20 1.5 38.5 20 20 38.5 1.5 20z" />,
  pill: <rect x="6" y="2" width="28" height="36" rx="14" />,
};

const CUTS: Record<string, ReactNode> = {
  play: <path d="M16 13.5v13l10.5-6.5z" />,
  ring: <circle cx="20" cy="20" r="6.2" fill="none" strokeWidth="3" />,
  lens: (
    <g fill="none" strokeWidth="2.8">
      <circle cx="18.5" cy="18.5" r="5.5" />
      <path d="M22.6 22.6 27 27" />
    </g>
  ),
  dots: (
    <g>
      <circle cx="13" cy="20" r="2.4" />
      <circle cx="20" cy="20" r="2.4" />
      <circle cx="27" cy="20" r="2.4" />
    </g>
  ),
  headline: (
    <g>
      <rect x="12" y="14" width="16" height="4" />
      <rect x="12" y="22" width="11" height="2.6" />
    </g>
  ),
  stroke: <rect x="15" y="18.6" width="10" height="2.8" />,
  line: <rect x="11" y="18.6" width="18" height="2.8" />,
  half: <path d="M20 12a8 8 0 0 1 0 16z" />,
  text: (
    <g>
      <rect x="12" y="13" width="16" height="2.4" />
      <rect x="12" y="18.8" width="16" height="2.4" />
      <rect x="12" y="24.6" width="10" height="2.4" />
    </g>
  ),
  note: (
    <g>
      <rect x="13" y="14" width="14" height="12" rx="3" fill="none" strokeWidth="2.4" />
      <circle cx="20" cy="20" r="1.9" />
    </g>
  ),
  chevron: <path d="m17 13.5 6.5 6.5-6.5 6.5" fill="none" strokeWidth="3" />,
  dot: <circle cx="20" cy="20" r="3.4" />,
  bar: <rect x="18.6" y="12" width="2.8" height="16" />,
  cross: <path d="M20 13v14M13 20h14" fill="none" strokeWidth="2.8" />,
  slash: <path d="m15 26 10-12" fill="none" strokeWidth="2.8" />,
  tri: <path d="M20 14 26.5 25.5h-13z" />,
};

function Overlay({ state }: { state: MarkState }) {
  if (state === "working") {
    return (
      <svg className="bm-arc" viewBox="0 0 44 44" aria-hidden="true">
        <circle cx="22" cy="22" r="20.5" fill="none" />
      </svg>
    );
  }
  return state === "look" ? <span className="bm-dot" aria-hidden="true" /> : null;
}

function Drawn({ body, cut, seal }: { body: Body; cut: string; seal: boolean }) {
  return (
    <svg viewBox="0 0 40 40" aria-hidden="true">
      <g className="bm-body">{BODIES[body]}</g>
      <g className="bm-cut">{CUTS[cut] ?? CUTS.dot}</g>
      {seal && (
        <g className="bm-seal">
          <circle cx="30" cy="30" r="7" />
          <circle cx="30" cy="30" r="2.6" />
        </g>
      )}
    </svg>
  );
}

export function BotMark({ bot, size = 40, state }: { bot: MarkBot; size?: number; state?: MarkState }) {
  const store = useSyncExternalStore(subscribePackStore, readPackStore);
  const [broken, setBroken] = useState<string | null>(null);
  const shown = state ?? markState(bot);
  const avatar = bot.avatar ?? {};
  const style = { width: size, height: size };
  const classes = (extra: string) => `bot-mark ${extra} ${shown}${avatar.tint ? ` bm-t-${avatar.tint}` : ""}`;

  const slot = store.pack !== "default" ? store.slots[bot.id] : undefined;
  const picture =
    avatar.pack && avatar.pic
      ? { src: packPicture(avatar.pack, avatar.pic), pack: true }
      : avatar.src
        ? { src: localFileUrl(avatar.src) + (avatar.v ? `?v=${avatar.v}` : ""), pack: false }
        : null;
  const fromStore = !avatar.emoji && !avatar.cut && slot ? { src: packPicture(store.pack, slot), pack: true } : null;
  const image = picture ?? fromStore;

  if (image && broken !== image.src) {
    return (
      <span className={classes(`bm-own${image.pack ? " bm-pack" : ""}`)} style={style} data-state={shown}>
        <img src={image.src} alt="" onError={() => setBroken(image.src)} />
        <Overlay state={shown} />
      </span>
    );
  }
  if (!image && avatar.emoji) {
    return (
      <span className={classes("bm-own")} style={{ ...style, fontSize: Math.round(size / 2) }} data-state={shown}>
        {avatar.emoji}
        <Overlay state={shown} />
      </span>
    );
  }
  if (!image && avatar.cut) {
    return (
      <span className={classes("bm-own")} style={style} data-state={shown}>
        <Drawn body="circle" cut={avatar.cut} seal={false} />
        <Overlay state={shown} />
      </span>
    );
  }
  const lead = isLead(bot);
  const body = markBody(bot);
  const cut = markCut(bot);
  return (
    <span className={`bot-mark bm-gen bm-${body} ${shown}`} style={style} data-state={shown} data-body={body} data-cut={cut}>
      <Drawn body={body} cut={cut} seal={lead} />
      <Overlay state={shown} />
    </span>
  );
}
