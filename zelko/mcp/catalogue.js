// The tools our MCP server offers, exactly those the access policy screen
// can switch off, in the screen's order. Tools that change the memory are
// marked destructive so that AI apps ask the user before each call.
export const MEMORY_KINDS = ["fact", "preference", "decision", "event", "relationship", "insight"];

const READS = { readOnlyHint: true, destructiveHint: false, openWorldHint: false };
const CHANGES_MEMORY = { readOnlyHint: false, destructiveHint: true, idempotentHint: false, openWorldHint: false };
const ADDS_NOTE = { readOnlyHint: false, destructiveHint: false, idempotentHint: false, openWorldHint: false };

// Every text has a cap, so that no call can store or send an outsized value.
const text = (description, maxLength = 1000) => ({ type: "string", maxLength, description });
const whole = (description, minimum = 1, maximum = 100) => ({ type: "integer", minimum, maximum, description });
const schema = (properties, required = []) => ({ type: "object", properties, required, additionalProperties: false });

export const TOOLS = [
  {
    name: "search_notes",
    description: "Search the user's notes by words, with the memories that match the same words.",
    inputSchema: schema({ query: text("Words to look for"), limit: whole("How many notes at most (default 10)") }, ["query"]),
    annotations: READS,
  },
  {
    name: "read_note",
    description: "Read one note in full, by the path a search or listing answered.",
    inputSchema: schema({ path: text("The note's path as answered by another tool", 4096) }, ["path"]),
    annotations: READS,
  },
  {
    name: "related_notes",
    description: "Notes whose wording is closest to the given note.",
    inputSchema: schema({ path: text("The note's path", 4096), limit: whole("How many notes at most (default 5)") }, ["path"]),
    annotations: READS,
  },
  {
    name: "recent_notes",
    description: "The notes changed most recently.",
    inputSchema: schema({ limit: whole("How many notes at most (default 10)") }),
    annotations: READS,
  },
  {
    name: "list_tags",
    description: "The tags used in the user's notes, with how many notes carry each.",
    inputSchema: schema({}),
    annotations: READS,
  },
  {
    name: "ask_notes",
    description: "Ask a question; the user's own AI model answers it from the notes that speak to it, citing them.",
    inputSchema: schema({ question: text("The question", 2000) }, ["question"]),
    annotations: READS,
  },
  {
    name: "recall_memories",
    description: "Recall what the user's memory holds: memories matching words, or everything known about one person, place, project or topic (an entity).",
    inputSchema: schema({
      query: text("Words the memories should hold"),
      entity: text("The name of a person, place, project or topic"),
      kind: { type: "string", enum: MEMORY_KINDS, description: "Only memories of this kind" },
      limit: whole("How many memories at most (default 20)"),
    }),
    annotations: READS,
  },
  {
    name: "get_memory_source",
    description: "The note a memory was drawn from.",
    inputSchema: schema({ id: whole("The memory's id", 1, Number.MAX_SAFE_INTEGER) }, ["id"]),
    annotations: READS,
  },
  {
    name: "memory_stats",
    description: "How many memories the user's memory holds, by kind.",
    inputSchema: schema({}),
    annotations: READS,
  },
  {
    name: "update_memory",
    description: "Remember something new (without id) or reword an existing memory (with its id). This changes the user's memory directly.",
    inputSchema: schema({
      id: whole("The id of the memory to reword; leave out to remember something new", 1, Number.MAX_SAFE_INTEGER),
      text: text("The memory as one plain statement", 2000),
      kind: { type: "string", enum: MEMORY_KINDS, description: "The kind of a new memory (default fact)" },
    }, ["text"]),
    annotations: CHANGES_MEMORY,
  },
  {
    name: "forget_memory",
    description: "Forget memories by their ids. This removes them from the user's memory directly.",
    inputSchema: schema({
      ids: { type: "array", items: whole("A memory's id", 1, Number.MAX_SAFE_INTEGER), minItems: 1, maxItems: 100 },
    }, ["ids"]),
    annotations: CHANGES_MEMORY,
  },
  {
    name: "create_note",
    description: "Write a new note into the user's memory files; an existing note is never replaced.",
    inputSchema: schema({ title: text("The note's title", 200), content: text("The note's text, in Markdown", 200_000) }, ["title", "content"]),
    annotations: ADDS_NOTE,
  },
];

export const INSTRUCTIONS = [
  "Tavro is the user's private local memory: their notes and the memories drawn from them.",
  "Search it (search_notes, recall_memories) before answering questions about the user's own work, people and plans.",
  "update_memory remembers something new or rewords a memory, and forget_memory forgets memories.",
  "They change your memory directly; your AI app asks you before each change.",
  "The user's access rules decide what is shared: tools switched off, hidden kinds, private folders and blocked words never appear.",
].join(" ");
