// Packs the user's Claude setup into a zip and brings one in on another
// machine: the "Export" and "Import" tabs of "Move your setup".
import { Placeholder } from "../../ui/Placeholder";

// One artifact of the Claude setup inventory, as the export takes it.
export type SetupArtifact = { id: string; type: string; name: string; scope: string; path: string };
// One MCP server definition, restored into the app its target names.
export type SetupMcpServer = { name: string; target: "claude-code" | "desktop" };

export function SetupTransferCard(_props: { artifacts?: SetupArtifact[]; mcpServers?: SetupMcpServer[] }) {
  return <Placeholder label="Move your setup" />;
}
