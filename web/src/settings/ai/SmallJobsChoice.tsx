// Which model writes the short summaries of long replies, so this chore does
// not use a bot's bigger model. Open models and own servers decide this
// themselves, so the choice is left out for them.
import { useEffect, useState } from "react";
import { errorText } from "../../api/commandCall";
import { MenuSelect } from "../../ui";
import type { BotsCall } from "../../api/commandCall";
import { SettingsRow } from "../blocks/SettingsToggle";

type ChoreState = {
  held?: boolean;
  setting?: string;
  auto?: { label?: string } | null;
  options?: { value: string; label: string; ai_name?: string }[];
};

const autoText = (s: ChoreState) =>
  s.auto?.label ? `Auto, using ${s.auto.label}` : "Auto: no small model found, the bot's own model does it";

export function choreDescription(s: ChoreState): string {
  if (s.setting === "off") return "Off: each bot's own model writes them, which uses more of your plan.";
  const listed = (s.options ?? []).find((o) => o.value === s.setting);
  if (listed) return `Always ${listed.label}.`;
  return `${autoText(s)}. The cheapest current model of a plan you linked, so long replies get their summary without using your bot's bigger model.`;
}

export function SmallJobsChoice({ mode, call }: { mode: string | null | undefined; call: BotsCall }) {
  const [state, setState] = useState<ChoreState | null>(null);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    let gone = false;
    call("bots_chore_get", {}).then((answer) => !gone && setState(answer), () => {});
    return () => {
      gone = true;
    };
  }, [mode, call]);

  if (!state || state.held || mode === "open_model" || mode === "own") return null;

  const choose = async (value: string) => {
    setError(null);
    try {
      setState(await call("bots_chore_set", { setting: value }));
    } catch (e) {
      setError(errorText(e));
    }
  };
  const options = [
    { value: "auto", label: state.auto?.label ? `Auto (${state.auto.label})` : "Auto", line: "Newest cheap model of your plan" },
    ...(state.options ?? []).map((o) => ({ value: o.value, label: o.label, line: o.ai_name })),
    { value: "off", label: "Off", line: "Use each bot's own model" },
  ];
  return (
    <section className="b-block" aria-label="Small jobs">
      <div className="b-label">Small jobs</div>
      {error && <p className="b-error" role="alert">{error}</p>}
      <div className="b-group">
        <SettingsRow title="Short summaries of long replies" line={choreDescription(state)}>
          <MenuSelect label="Model for small jobs" value={state.setting ?? "auto"} options={options}
            onChange={(v) => void choose(v)} />
        </SettingsRow>
      </div>
    </section>
  );
}
