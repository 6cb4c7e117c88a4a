// "Usage": tokens and cost of everything the bots ran on this computer, for
// today, 7 and 30 days, per day, per bot and per model. The server counts;
// this page only reads.
import { type ReactNode, useState } from "react";
import type { BotsCall } from "../../api/commandCall";
import { PlansSection } from "../../models/PlanUsage";
import { barShares, costText, formatMoney, formatTokens } from "../../models/formatText";
import { Segmented, SettingsPage } from "../blocks/SettingsToggle";
import { LinkButton } from "./aiParts";
import { usageFailed, UsagePoller } from "./UsagePoller";
import {
  aiName, costTooltip, footerText, rowShares, runsText, type UsageAnswer, type UsageRow, type UsageTotal, usageModelLabel,
} from "./usageModel";

function CostLine({ total, none }: { total: UsageTotal | undefined; none: string }) {
  const cost = costText(total);
  return cost.text ? <span title={costTooltip(total)}>{cost.text}</span> : <span>{none}</span>;
}

function Tile({ title, total }: { title: string; total: UsageTotal | undefined }) {
  return (
    <div className="ai-tile" role="group" aria-label={title}>
      <div className="b-label">{title}</div>
      <div className="ai-tile-big">{`${total?.tracked ? formatTokens(total.tokens ?? 0) : "0"} tokens`}</div>
      <div className="b-hint"><CostLine total={total} none="No cost reported" />{` · ${runsText(total?.runs)}`}</div>
    </div>
  );
}

const dayLabel = (day: string) =>
  new Date(`${day}T12:00:00`).toLocaleDateString("en-US", { weekday: "short", month: "short", day: "numeric" });

function DayChart({ days }: { days: NonNullable<UsageAnswer["by_day"]> }) {
  const byCost = days.some((d) => Number.isFinite(d.cost_usd ?? NaN));
  const shares = barShares(days.map((d) => (byCost ? d.cost_usd : d.tokens)));
  return (
    <div className="ai-chart" role="img" aria-label={byCost ? "Cost per day" : "Tokens per day"}>
      {days.map((d, i) => (
        <span key={d.day} className="ai-bar-col"
          title={`${dayLabel(d.day)}: ${formatTokens(d.tokens ?? 0) || "0"} tokens${Number.isFinite(d.cost_usd ?? NaN) ? `, ${formatMoney(d.cost_usd)}` : ""}`}>
          <span className="ai-bar" style={{ height: `${shares[i]}%` }} />
        </span>
      ))}
    </div>
  );
}

function UsageRows({ rows, label, sub }: { rows: UsageRow[]; label: (r: UsageRow) => ReactNode; sub: (r: UsageRow) => string | null }) {
  if (rows.length === 0) return <p className="b-hint">No runs yet.</p>;
  const shares = rowShares(rows);
  return (
    <div className="b-group">
      {rows.map((r, i) => (
        <div key={`${r.ai ?? ""}:${r.id ?? i}`} className="b-row ai-usage-row">
          <div className="b-row-text">
            <div className="b-row-title">{label(r)}</div>
            {sub(r) && <div className="b-row-line">{sub(r)}</div>}
            <span className="ai-share"><span style={{ width: `${shares[i]}%` }} /></span>
          </div>
          <div className="b-row-end">
            <span>{r.tracked ? formatTokens(r.tokens ?? 0) : "Not tracked"}</span>
            {r.tracked ? <CostLine total={r} none="No price" /> : null}
          </div>
        </div>
      ))}
    </div>
  );
}

function UsageView({ data, onOpenBot }: { data: UsageAnswer; onOpenBot?: (id: string) => void }) {
  const [span, setSpan] = useState<"7" | "30">("30");
  const w = data.windows ?? {};
  const days = (data.by_day ?? []).slice(span === "7" ? -7 : -30);
  return (
    <>
      <p className="b-lede">Tokens and cost for everything your bots ran on this computer: chats, routines and bot to bot asks.</p>
      <div className="ai-tiles">
        <Tile title="Today" total={w.today} />
        <Tile title="Last 7 days" total={w.d7} />
        <Tile title="Last 30 days" total={w.d30} />
      </div>
      <div className="b-label ai-label-row">Per day
        <Segmented label="Per day" value={span} onChoose={setSpan}
          options={[{ value: "7", label: "7 days" }, { value: "30", label: "30 days" }]} />
      </div>
      <DayChart days={days} />
      <div className="b-columns">
        <div>
          <div className="b-label">Top bots, 30 days</div>
          <UsageRows rows={data.by_bot ?? []}
            label={(r) => (!r.name ? "Removed bot" : onOpenBot && r.id ? <LinkButton onClick={() => onOpenBot(r.id!)}>{r.name}</LinkButton> : r.name)}
            sub={(r) => runsText(r.runs)} />
          {(data.more_bots ?? 0) > 0 && <p className="b-hint">{`and ${data.more_bots} more`}</p>}
        </div>
        <div>
          <div className="b-label">By model, 30 days</div>
          <UsageRows rows={data.by_model ?? []} label={usageModelLabel}
            sub={(r) => (r.id !== r.ai ? aiName(r.ai) ?? null : null)} />
        </div>
      </div>
      <p className="b-note">{footerText(w.d30)}</p>
    </>
  );
}

export function UsagePage({ call, onOpenBot }: { call: BotsCall; onOpenBot?: (id: string) => void }) {
  return (
    <SettingsPage title="Usage">
      <PlansSection />
      <UsagePoller call={call}>
        {(value) => (value === undefined ? <p className="b-hint">Loading…</p>
          : usageFailed(value) ? <p className="b-error" role="alert">Couldn't read usage right now.</p>
            : <UsageView data={value} onOpenBot={onOpenBot} />)}
      </UsagePoller>
    </SettingsPage>
  );
}
