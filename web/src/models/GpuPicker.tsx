// The GPU picker of a fit check: the compression, and one row per GPU with
// its fit, speed, price and stock.
import { dollars } from "./formatText";
import { type Draft, resolvePick } from "./ownModels";

const COMPRESSIONS: Record<string, [string, string]> = {
  q4: ["Smaller and faster", "4-bit, small quality drop"],
  q8: ["Balanced", "8-bit, best for most"],
  full: ["Full quality", "Needs about 2x memory"],
};
export const compressionLabels = (q: string) => COMPRESSIONS[q] ?? [q, ""];
const FITS: Record<string, [string, string]> = { well: ["Fits well", "ok"], tight: ["Tight, shorter chats", "warn"], small: ["Too small", "bad"] };
const STOCK: Record<string, string> = { in: "In stock", low: "Low stock", out: "Out of stock" };

export const FitPill = ({ fit }: { fit: string }) => <span className={`chip own-pill-${FITS[fit]?.[1] ?? "ok"}`}>{FITS[fit]?.[0] ?? fit}</span>;

type Props = { check: any; draft: Pick<Draft, "quant" | "pool">; disk?: { dc?: string } | null; onPick: (patch: Partial<Draft>) => void };

export function GpuPicker({ check, draft, disk, onPick }: Props) {
  const pick = resolvePick(check, draft);
  if (!pick) return null;
  const need = pick.by.need_gb;
  const name = check.model?.name;
  const quants: string[] = check.quants ?? [];
  return (
    <div className="lm-card">
      <strong>GPU for {name}</strong>
      {check.model?.format === "gguf" && (
        <p className="lm-small">This is a GGUF model ({check.model.gguf_quant}), so it runs on llama.cpp. Safetensors models run on vLLM. Tavro picks the engine from the file format.</p>
      )}
      {!disk && check.disk_plan?.note && <p className={`lm-small${check.disk_plan.action === "new" ? " ae-accent" : ""}`}>{check.disk_plan.note}</p>}
      <p className="lm-small">Your model needs about {need} GB of GPU memory. We pick the cheapest GPU where it fits with room for long chats, and that's in stock{disk ? ` in ${disk.dc}, where your disk is` : ""}.</p>
      {quants.length > 1 ? (
        <div role="radiogroup" aria-label="Compression">
          {quants.map((q) => (
            <button key={q} type="button" role="radio" aria-checked={pick.quant === q} className={`ae-choice${pick.quant === q ? " ae-on" : ""}`}
              onClick={() => onPick({ quant: q, pool: null })}>
              <strong>{compressionLabels(q)[0]}</strong><span className="muted lm-small">{compressionLabels(q)[1]}</span>
            </button>
          ))}
        </div>
      ) : <p className="lm-small">This model is published already compressed ({check.model?.prequant}), so it runs as it is.</p>}
      <div role="radiogroup" aria-label="GPU">
        {(pick.by.rows ?? []).map((row: any) => {
          const outEverywhere = row.stock_any === "out";
          const outHere = disk && row.stock === "out";
          const blocked = row.fit === "small" || outEverywhere;
          const reason = row.fit === "small" ? `Too small: needs ${need} GB, this GPU has ${row.memory} GB.`
            : outEverywhere ? "Out of stock right now. Check again in a few minutes."
              : outHere ? `Not free in ${disk!.dc}, where your disk is. It would run without the shared disk.`
                : row.fit === "tight" ? "Works, but long chats get cut shorter so it fits in memory." : null;
          return (
            <button key={row.id} type="button" role="radio" aria-checked={pick.pool === row.id} disabled={blocked}
              className={`ae-choice${pick.pool === row.id ? " ae-on" : ""}`} onClick={() => onPick({ pool: row.id, quant: pick.quant })}>
              <span className="lm-row"><strong>{row.name} · {row.memory} GB</strong><FitPill fit={row.fit} />
                {row.id === pick.by.rec && <span className="chip">Picked for you</span>}</span>
              <span className="lm-small">{row.fit === "small" ? "Won't run" : `about ${row.speed} words a second`} · {dollars(row.price)}/h · {STOCK[(disk && row.stock !== "out" ? row.stock : row.stock_any) ?? ""] ?? ""}</span>
              {reason && <span className="muted lm-small">{reason}</span>}
            </button>
          );
        })}
      </div>
      <p className="muted lm-small">Speed is a rough guide for {name}. Prices are RunPod's serverless rates, per hour awake, live from RunPod.</p>
    </div>
  );
}
