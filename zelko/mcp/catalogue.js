// The tools our MCP server offers, exactly those the access policy screen
// can switch off, in the screen's order, read from the one table that the
// instruction block written into AI apps' files is made from too. The tools
// that would change the memory only suggest, for the user to approve.
import fs from "node:fs";

export const CATALOGUE = JSON.parse(fs.readFileSync(new URL("./tools.json", import.meta.url), "utf8"));

const ANNOTATIONS = {
  reads: { readOnlyHint: true, destructiveHint: false, openWorldHint: false },
  suggests: { readOnlyHint: false, destructiveHint: false, idempotentHint: false, openWorldHint: false },
  adds: { readOnlyHint: false, destructiveHint: false, idempotentHint: false, openWorldHint: false },
};

export const TOOLS = CATALOGUE.tools.map(({ name, description, inputSchema, use }) => ({
  name, description, inputSchema, annotations: ANNOTATIONS[use],
}));

export const MEMORY_KINDS = CATALOGUE.tools.find((tool) => tool.name === "recall_memories").inputSchema.properties.kind.enum;

export const INSTRUCTIONS = CATALOGUE.serverInstructions.map((line) => line.replace("{changeLine}", CATALOGUE.changeLine)).join(" ");
