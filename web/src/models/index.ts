// What the other screen families use of the AI engine and model screens.
export { AiEngineStatus, AiEnginePanel } from "./AiEngineStatus";
export { AiModePicker } from "./AiModePicker";
export { ChatModelMenu, EngineConnectButton, PlanModelOffer, UnsupportedModelPicker } from "./ChatModelMenu";
export { useBotModelView, useChatModels } from "./chatModelView";
export { CloudKeyCard } from "./CloudKeyCard";
export { LocalModelsCard } from "./LocalModelsCard";
export { SubscriptionLinkCard } from "./SubscriptionLinkCard";
export { ReembedLine, useReembedProgress } from "./reembedProgress";
export { PlansSection, SubscriptionDetailLine, UsageLine } from "./PlanUsage";
export { loadAccounts, planLabel, useAccounts } from "./accountsStore";
export { GpuPanel, OwnModelChoice } from "./OwnGpu";
export { SetupFlow } from "./SetupFlow";
export { MyModelsScreen, WakingStrip } from "./MyModels";
export { registerSettingsNavigation } from "./settingsNavigation";
export { startOutcome } from "./localModels";
export {
  barShares, costText, dollars, downloadsText, formatDuration, formatMoney, formatRetryTime, formatTokens, modelDisplayName,
  wakeTimeText,
} from "./formatText";
export { accountUsageText } from "./accountsStore";
