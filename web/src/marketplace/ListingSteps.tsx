// The listing editor's step panels beyond the samples: basics, demo, what
// it does, price and the review.
import { type ReactNode, useState } from "react";
import type { DemoTurn, MarketplaceTerms, Tool } from "./listingChecks";
import { addCapability, categoryChoices, dollarsText, EXTRA_KINDS, type ListingForm } from "./listingForm";
import { formatMoney, priceFromText } from "./marketRules";

export type StepProps = { form: ListingForm; patch: (p: Partial<ListingForm>) => void; terms: MarketplaceTerms };

export function StepHead({ title, ok, chip, line }: { title: string; ok: boolean; chip: string; line: string }) {
  return (
    <header className="bm-step-head">
      <h2>{title}</h2>
      <span className={ok ? "bm-chip-ok" : "bm-chip-bad"}>{chip}</span>
      <p>{line}</p>
    </header>
  );
}

export function Field({ label, hint, children }: { label: string; hint?: string; children: ReactNode }) {
  return (
    <label className="bm-field">
      <span>{label}</span>
      {children}
      {hint && <small>{hint}</small>}
    </label>
  );
}

export function DemoStep({ form, patch }: StepProps) {
  const setTurn = (at: number, turn: Partial<DemoTurn>) => patch({ demo: form.demo.map((t, i) => (i === at ? { ...t, ...turn } : t)) });
  return (
    <>
      {form.demo.map((t, i) => (
        <div key={i} className="bm-turn">
          <div role="group" aria-label={`Speaker of turn ${i + 1}`}>
            <button type="button" aria-pressed={t.role === "user"} onClick={() => setTurn(i, { role: "user" })}>You</button>
            <button type="button" aria-pressed={t.role === "bot"} onClick={() => setTurn(i, { role: "bot" })}>Bot</button>
          </div>
          <textarea rows={t.role === "bot" ? 2 : 1} aria-label={`Turn ${i + 1}`} value={t.text} onChange={(e) => setTurn(i, { text: e.target.value })} />
          <button type="button" onClick={() => patch({ demo: form.demo.filter((_, j) => j !== i) })}>Remove turn</button>
        </div>
      ))}
      <button type="button" disabled={form.demo.length >= 16}
        onClick={() => patch({ demo: [...form.demo, { role: form.demo.at(-1)?.role === "user" ? "bot" : "user", text: "" }] })}>
        Add a turn
      </button>
    </>
  );
}

function Tools({ form, patch }: StepProps) {
  const setTool = (at: number, tool: Partial<Tool>) => patch({ tools: form.tools.map((t, i) => (i === at ? { ...t, ...tool } : t)) });
  return (
    <>
      {form.tools.map((t, i) => (
        <div key={i} className="bm-tool">
          <input maxLength={60} placeholder="ElevenLabs" aria-label={`Tool ${i + 1}`} value={t.name} onChange={(e) => setTool(i, { name: e.target.value })} />
          <input maxLength={140} placeholder="What it's for, optional" aria-label={`Note for tool ${i + 1}`} value={t.note ?? ""}
            onChange={(e) => setTool(i, { note: e.target.value })} />
          <label><input type="checkbox" checked={!t.required} onChange={(e) => setTool(i, { required: !e.target.checked })} /> Optional</label>
          <button type="button" aria-label={`Remove tool ${i + 1}`} onClick={() => patch({ tools: form.tools.filter((_, j) => j !== i) })}>×</button>
        </div>
      ))}
      {form.tools.length < 12 && (
        <button type="button" onClick={() => patch({ tools: [...form.tools, { name: "", required: true }] })}>Add a tool</button>
      )}
    </>
  );
}

export function DoesStep({ form, patch, terms, addFiles }: StepProps & { addFiles: (files: File[]) => void }) {
  const [typed, setTyped] = useState("");
  return (
    <>
      <input maxLength={120} placeholder="Add a capability and press Enter" aria-label="Add a capability" value={typed}
        onChange={(e) => setTyped(e.target.value)}
        onKeyDown={(e) => {
          if (e.key !== "Enter") return;
          e.preventDefault();
          patch({ capabilities: addCapability(form.capabilities, typed) });
          setTyped("");
        }} />
      <ul className="bm-capabilities">
        {form.capabilities.map((c, i) => (
          <li key={i}>{c} <button type="button" aria-label={`Remove ${c}`}
            onClick={() => patch({ capabilities: form.capabilities.filter((_, j) => j !== i) })}>×</button></li>
        ))}
      </ul>
      <h3>Category</h3>
      <div role="group" aria-label="Category">
        {categoryChoices(terms).map((c) => (
          <button key={c} type="button" aria-pressed={form.category === c} onClick={() => patch({ category: c })}>{c}</button>
        ))}
      </div>
      <h3>Tools it needs</h3>
      <p>Buyers see these on your listing before they pay. Add at least one, and be exact.</p>
      <Tools form={form} patch={patch} terms={terms} />
      <h3>Extra files, optional</h3>
      <p>Templates, examples or scripts buyers get with the bot. Never add API keys: uploads with a key are refused.</p>
      <ul>
        {form.extraFiles.map((f) => (
          <li key={f.path}>{f.path} <button type="button" aria-label={`Remove ${f.path}`}
            onClick={() => patch({ extraFiles: form.extraFiles.filter((x) => x.path !== f.path) })}>Remove</button></li>
        ))}
      </ul>
      <label className="bm-field">
        <span>Add files</span>
        <input type="file" multiple accept={EXTRA_KINDS.join(",")}
          onChange={(e) => {
            addFiles([...(e.target.files ?? [])]);
            e.target.value = "";
          }} />
      </label>
      <Field label="AI it runs on"><input placeholder="Claude, through Claude Code" value={form.needsAi} onChange={(e) => patch({ needsAi: e.target.value })} /></Field>
      <Field label="Accounts to connect after install, one per line">
        <textarea placeholder="Google Search Console, or a weekly CSV" value={form.needsConnectors} onChange={(e) => patch({ needsConnectors: e.target.value })} />
      </Field>
      <Field label="Setup questions it asks, one per line">
        <textarea placeholder="Your sites and the pages that make money" value={form.needsSetup} onChange={(e) => patch({ needsSetup: e.target.value })} />
      </Field>
    </>
  );
}

const PRESETS = [0, 900, 1900, 2900, 4900, 9900];

export function PriceStep({ form, patch, priceText, setPriceText, ok, range }: Omit<StepProps, "terms"> & {
  priceText: string; setPriceText: (t: string) => void; ok: boolean; range: string;
}) {
  return (
    <>
      <Field label="Price in dollars">
        <input inputMode="decimal" value={priceText}
          onChange={(e) => {
            const read = priceFromText(e.target.value, form.priceCents);
            setPriceText(read.text);
            patch({ priceCents: read.cents });
          }} />
      </Field>
      <div role="group" aria-label="Common prices">
        {PRESETS.map((cents) => (
          <button key={cents} type="button" aria-pressed={form.priceCents === cents}
            onClick={() => {
              setPriceText(dollarsText(cents));
              patch({ priceCents: cents });
            }}>{formatMoney(cents)}</button>
        ))}
      </div>
      <p>{ok ? "Not sure? $29 is a good start. You can change it any time." : `Pick Free or a price from ${range}.`}</p>
    </>
  );
}
