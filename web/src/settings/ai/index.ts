// What other screens use of the AI settings: the pages, and the bot lines of
// a bot's details.
export { AiModelsPage } from "./AiModelsPage";
export { MyModelsPage } from "./MyModelsPage";
export { UsagePage } from "./UsagePage";
export { BotUsageLine } from "./BotUsageLine";
export { BotAiChoiceRow } from "./BotAiChoiceRow";
import "./ai.css";
