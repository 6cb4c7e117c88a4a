// The composer's model menu: names the bot's model; choosing opens the
// model settings.
export type ChatModelMenuProps = {
  bot: { id: string; name: string };
  model: { model?: string; label?: string; [k: string]: unknown } | null;
  view: unknown;
  setView: (view: any) => void;
  reload: () => void;
  onOpenModelSettings?: () => void;
  threadKey: string | null;
  compact?: boolean;
  hotkey?: boolean;
};

export function ChatModelMenu({ model, onOpenModelSettings, compact }: ChatModelMenuProps) {
  const name = model?.label || model?.model || "Model";
  return (
    <button type="button" className={`btn${compact ? " btn-small" : ""} model-menu`} onClick={onOpenModelSettings}>{name}</button>
  );
}
