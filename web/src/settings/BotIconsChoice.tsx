// The "Bot icons" row: the pack that gives every bot without an icon of its
// own a character. The server keeps the choice for all bots.
import { useEffect, useState } from "react";
import { callBotsRoute } from "../api";
import { BotMark } from "../ui/BotMark";
import { ICON_PACKS, packPicture, setPackStore } from "../ui/botLooks";
import type { BotsCall } from "../api/commandCall";
import { SettingsRow } from "./blocks/SettingsToggle";

const DEFAULT_SAMPLES = [
  { id: "sample-standard", name: "Tavro", is_standard: true },
  { id: "sample-youtube", name: "YouTube", team: "marketing" },
  { id: "sample-writer", name: "Writer", team: "seo" },
];
const PACK_SAMPLES = ["lead", "video", "writer"];

const messageOf = (e: unknown) => (e instanceof Error && e.message ? e.message : "That did not save.");

function Sample({ pack }: { pack: string }) {
  if (pack === "default") {
    return <span className="b-icons-sample">{DEFAULT_SAMPLES.map((b) => <BotMark key={b.id} bot={b} size={26} state="idle" />)}</span>;
  }
  return (
    <span className="b-icons-sample">
      {PACK_SAMPLES.map((slot) => (
        <img key={slot} src={packPicture(pack, slot)} alt="" width={26} height={26}
          onError={(e) => (e.currentTarget.style.visibility = "hidden")} />
      ))}
    </span>
  );
}

export function BotIconsChoice({ call = callBotsRoute }: { call?: BotsCall }) {
  const [pack, setPack] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    let gone = false;
    call("bots_list").then(
      (list) => !gone && setPack(list?.icon_pack ?? "default"),
      () => !gone && setPack("default"),
    );
    return () => {
      gone = true;
    };
  }, [call]);

  const choose = async (next: string) => {
    const previous = pack;
    setPack(next);
    setError(null);
    try {
      await call("bots_icon_pack", { pack: next });
      const list = await call("bots_list");
      const saved = list?.icon_pack ?? "default";
      setPackStore(saved, Array.isArray(list?.bots) ? list.bots : []);
      setPack(saved);
    } catch (e) {
      setPack(previous);
      setError(messageOf(e));
    }
  };

  return (
    <div className="b-icons">
      <SettingsRow title="Bot icons" line="A character for each bot, picked by what it does. A bot you gave its own icon keeps it." />
      <div className="b-icons-packs" role="radiogroup" aria-label="Bot icons">
        {ICON_PACKS.map((p) => (
          <button key={p.id} type="button" role="radio" aria-checked={pack === p.id} disabled={pack === null}
            className={pack === p.id ? "b-icons-pack on" : "b-icons-pack"} onClick={() => void choose(p.id)}>
            <Sample pack={p.id} />
            <span className="b-icons-name">{p.name}</span>
          </button>
        ))}
      </div>
      {error && <p className="b-error" role="alert">{error}</p>}
    </div>
  );
}
