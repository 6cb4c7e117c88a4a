// The tools a bot's model may call. Tools that change something (a file of
// the bot's folder, a remembered fact) carry `changes` and run only after
// the user's OK; each answers a short text for the model. File tools work in
// the run's folder: the bot's own, or the thread's copy of a code project,
// and every file they write is recorded so it can be undone. A hidden path
// (a step that begins with a dot) is where keys and settings live, so the
// file tools reach one only on the user's OK, each time.
import { recordedWrite } from "../files/file_changes.js";
import { isDotPath, isGitControlPath, listFolderFiles, readFolderFile, writeFolderFile } from "../files/folder_files.js";
import { draftContentSet } from "../code/content_sets.js";
import { recall, remember } from "../memory.js";

const text = (description) => ({ type: "string", description });
// Git's own files are refused by the file layer, with no card to approve.
const hidden = ({ path }) => typeof path === "string" && isDotPath(path) && !isGitControlPath(path);
const lookCard = (verb) => ({ path }) => ({
  title: `${verb} ${path}`,
  label: `${verb.toLowerCase()} the hidden ${path}`,
  detail: "Hidden files often hold keys and settings. What it finds goes to the AI.",
  command: String(path ?? ""),
});

export const TOOLS = {
  search_memory: {
    description: "Search the user's memories and notes for what is relevant to a question.",
    parameters: { type: "object", properties: { query: text("Words to search for") }, required: ["query"] },
    run: ({ query }, { db }) => JSON.stringify(recall(db, query)),
  },
  list_files: {
    description: "List the files in your own folder, or in a folder inside it.",
    parameters: { type: "object", properties: { path: text("A folder inside your folder; empty for the top") } },
    asks: hidden,
    card: lookCard("List"),
    run: ({ path }, { folder }) => listFolderFiles(folder, path || ".").join("\n") || "(empty)",
  },
  read_file: {
    description: "Read a text file of your own folder.",
    parameters: { type: "object", properties: { path: text("Path relative to your folder") }, required: ["path"] },
    asks: hidden,
    card: lookCard("Read"),
    run: ({ path }, { folder }) => readFolderFile(folder, path),
  },
  write_file: {
    changes: true,
    description: "Write a text file in your own folder, replacing it when it exists. The user approves it first.",
    parameters: {
      type: "object",
      properties: { path: text("Path relative to your folder"), content: text("The whole new text") },
      required: ["path", "content"],
    },
    asks: hidden,
    card: ({ path, content }) => ({
      title: `Write ${path}`,
      label: `write the file ${path}`,
      detail: `${String(content ?? "").length} characters`,
      command: String(content ?? ""),
    }),
    run: ({ path, content }, context) => {
      let bytes = 0;
      const written = recordedWrite(context.db, context, path, () => {
        const done = writeFolderFile(context.folder, path, content);
        bytes = done.bytes;
        return done.path;
      });
      return `Wrote ${written} (${bytes} bytes).`;
    },
  },
  edit_file: {
    changes: true,
    description:
      "Change a text file of your own folder: replace one exact piece of text with another. The user approves it first.",
    parameters: {
      type: "object",
      properties: {
        path: text("Path relative to your folder"),
        find: text("The exact text to replace"),
        replace: text("The new text"),
      },
      required: ["path", "find", "replace"],
    },
    asks: hidden,
    card: ({ path, find, replace }) => ({
      title: `Change ${path}`,
      label: `change the file ${path}`,
      command: `- ${String(find ?? "")}\n+ ${String(replace ?? "")}`,
    }),
    run: ({ path, find, replace }, context) => {
      const before = readFolderFile(context.folder, path);
      if (typeof find !== "string" || find === "" || !before.includes(find))
        return `The text to replace is not in ${path}.`;
      const changed = before.replace(find, () => String(replace ?? ""));
      recordedWrite(context.db, context, path, () => writeFolderFile(context.folder, path, changed).path);
      return `Changed ${path}.`;
    },
  },
  ask_user: {
    question: true,
    description:
      "Ask the user a question with a few choices and wait for the answer. Use it when you cannot go on without their pick.",
    parameters: {
      type: "object",
      properties: {
        question: text("The question, in one sentence"),
        options: { type: "array", items: { type: "string" }, description: "Two to six short answers to choose from" },
        multi: { type: "boolean", description: "True when several answers may be chosen" },
        why: text("Why you ask, in one sentence"),
        context: text("What the user should know to answer, in Markdown"),
      },
      required: ["question", "options"],
    },
    run: () => "The question was not asked.",
  },
  draft_posts: {
    description:
      "Draft social-media posts as one content set for the user to review: numbered posts with their text, platforms, " +
      "when each should go out and media files of your folder, and quick checks that ask the user whether a claim is true.",
    parameters: {
      type: "object",
      properties: {
        name: text("A short name for the set"),
        posts: {
          type: "array",
          items: {
            type: "object",
            properties: {
              text: text("The post's text"),
              platforms: { type: "array", items: { type: "string" }, description: "Where it goes, e.g. LinkedIn, X" },
              when: text("When it should go out: an ISO date and time, or words"),
              title: text("A short title"),
              media: { type: "array", items: { type: "string" }, description: "Paths of pictures or videos in your folder" },
              batch: text("A batch name, to group posts"),
            },
            required: ["text"],
          },
        },
        checks: {
          type: "array",
          items: {
            type: "object",
            properties: {
              question: text("What to ask, e.g. Is this true as written?"),
              posts: { type: "array", items: { type: "integer" }, description: "Numbers of the posts it is about" },
              claim: text("The claim, word for word as in the post"),
            },
            required: ["question"],
          },
        },
      },
      required: ["name", "posts"],
    },
    run: (args, context) => {
      const set = draftContentSet(context.db, { bot: context.bot, run: context.run, folder: context.folder }, args);
      return `Drafted ${set.posts.length} posts as "${set.name}". They wait in Ready to ship for the user's decision on each.`;
    },
  },
  remember: {
    changes: true,
    description: "Remember a fact about the user for later. The user approves it first.",
    parameters: { type: "object", properties: { fact: text("The fact, in one sentence") }, required: ["fact"] },
    card: ({ fact }) => ({ title: "Remember a fact", label: "remember a fact", command: String(fact ?? "") }),
    run: ({ fact }, { db, bot }) => `Remembered: ${remember(db, fact, { botId: bot?.id, botName: bot?.name }).fact}`,
  },
};

export const TOOL_LIST = Object.entries(TOOLS).map(([name, tool]) => ({
  name,
  description: tool.description,
  parameters: tool.parameters,
}));

// Runs a tool the model named; a failure is told to the model, not thrown.
export async function runTool(name, args, context, tools = TOOLS) {
  const tool = Object.hasOwn(tools, name) ? tools[name] : null;
  if (!tool) return `There is no tool named ${name}.`;
  try {
    return await tool.run(args ?? {}, context);
  } catch (error) {
    return `That did not work: ${error instanceof Error ? error.message : String(error)}`;
  }
}
