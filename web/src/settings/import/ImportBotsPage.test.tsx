import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { fakeRoutes, heldAnswer, type RouteTable } from "../../testing/botRoutes";
import { LOAD_TIMEOUT_MS } from "../../testing/shellModule";
import { ImportBotsPage } from "./ImportBotsPage";
import { modelView } from "../ai/aiFixtures";
import { alreadyHere, foundItem, importResult, made, planPreview, planRoutine, refusedPreview, routineMade } from "./importFixtures";

const OPEN_MODEL = { bots_model_get: () => modelView() };
// The routine bots_job_pause answers, turned on.
const turnedOn = (id: string) => ({ job: { id, bot_id: "helper", name: "Daily", what: "", schedule: { rrule: "FREQ=DAILY" }, enabled: true, created_at: 1 } });
const page = (table: RouteTable, seams: { open?: (url: string) => Promise<unknown>; copy?: (t: string) => Promise<boolean> } = {}) => {
  const call = fakeRoutes({ ...OPEN_MODEL, ...table });
  render(<ImportBotsPage call={call} open={seams.open ?? (async () => {})} copy={seams.copy ?? (async () => true)} />);
  return call;
};
const choose = async (title: string) => fireEvent.click(await screen.findByRole("button", { name: `Choose ${title}` }));
const status = () => screen.getByRole("status").textContent;
const settle = () => new Promise((r) => setTimeout(r, 0));
const boxes = () => (screen.getAllByRole("checkbox") as HTMLInputElement[]).map((b) => [b.checked, b.disabled]);

describe("the Import bots gate", { timeout: LOAD_TIMEOUT_MS }, () => {
  it.each([["locked"], ["own_servers_only"], ["in_region_only"]])("with %s in the model policy shows only the admin sentence", async (flag) => {
    page({ bots_model_get: () => modelView({ policy: { [flag]: true } }) });
    expect(await screen.findByText("Importing from other AI apps is switched off by your admin.")).toBeTruthy();
    expect(screen.queryByText("Copy your bots into Tavro")).toBeNull();
  });

  it("keeps looking for good when the model settings fail", async () => {
    const call = page({ bots_model_get: () => { throw new Error("server down"); } });
    expect(screen.getByText("Looking...")).toBeTruthy();
    await waitFor(() => expect(call).toHaveBeenCalledWith("bots_model_get", {}));
    await settle();
    expect(screen.getByText("Looking...")).toBeTruthy();
    expect(screen.queryByText("Copy your bots into Tavro")).toBeNull();
  });

  it("opens the card when the policy switches nothing off", async () => {
    page({ bots_model_get: () => modelView() });
    expect(await screen.findByText("Copy your bots into Tavro")).toBeTruthy();
    expect(screen.getAllByRole("button", { name: /^Choose / })).toHaveLength(8);
  });
});

const ITEMS = [
  foundItem({ id: "writer", name: "Writer", kind: "skill", role: "Writes posts", origin: "Project my-app", memory: 2, routines: 1 }),
  foundItem({ id: "old", name: "Old", kind: "agent", exists: true }),
  foundItem({ id: "blank", name: "Blank", kind: "agent", fresh: true }),
  foundItem({ id: "keys", name: "Keys", kind: "skill", secrets: 2, secret_kinds: { "API key": 1, "GitHub token": 1 }, preview: "Use the key", chars: 400, extra_files: 1 }),
];

describe("the local scan", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("preselects items neither here nor fresh, adds the ticked ones, reports the run and scans again", async () => {
    let scans = 0;
    const call = page({
      bots_importfrom_scan: () => (++scans === 1 ? { items: ITEMS, secrets: 2 } : { items: ITEMS.map((i) => ({ ...i, exists: i.id !== "blank" })), secrets: 0 }),
      bots_importfrom_run: () => importResult({
        created: made("Writer", "Keys"), skipped: [alreadyHere("Old", "old")], routines: [routineMade("r1", "Posts", "Every day at 09:00")],
      }),
    });
    await choose("Codex");
    expect(await screen.findByText("4 found. Pick what to bring in. You see each one before anything is saved.")).toBeTruthy();
    expect(boxes()).toEqual([[true, false], [false, true], [false, false], [true, false]]);
    expect(screen.getByText("Writes posts (Project my-app)")).toBeTruthy();
    expect(screen.getByText("2 memory notes, 1 routine, switched off")).toBeTruthy();
    expect(screen.getByText("2 secrets removed").getAttribute("title")).toBe("API key, GitHub token");
    expect(screen.getByText("2 secrets were found in your files and stripped before import. The originals are untouched.")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Add 2 to Tavro" }));
    await waitFor(() => expect(status()).toBe("Added 2 bots. 1 already in Tavro. 1 routine added, switched off. Nothing was changed in Codex."));
    expect(call).toHaveBeenCalledWith("bots_importfrom_run", { source: "codex", projects: [], ids: ["writer", "keys"] });
    await waitFor(() => expect(boxes()).toEqual([[false, true], [false, true], [false, false], [false, true]]));
    expect(screen.queryByRole("button", { name: /^Add \d+ to Tavro/ })).toBeNull();
  });

  it("folds out a preview with what stays behind", async () => {
    page({ bots_importfrom_scan: () => ({ items: [ITEMS[3]], secrets: 2 }) });
    await choose("OpenClaw");
    fireEvent.click(await screen.findByRole("button", { name: "Review" }));
    expect(screen.getByText("Use the key").textContent).toBe("Use the key...");
    expect(screen.getByText("1 extra file next to this skill (scripts, notes) are not copied.")).toBeTruthy();
    expect(screen.getByText("Removed 2 secrets (API key, GitHub token). Add a fresh key by hand where it is needed.")).toBeTruthy();
    expect(screen.getByText(/Scheduled jobs come in as routines that stay off/)).toBeTruthy();
  });

  it("looks inside the project folders typed, each once, and says where nothing was found", async () => {
    const call = page({ bots_importfrom_scan: () => ({ items: [], secrets: 0 }) });
    await choose("Turn Claude skills into bots");
    expect(await screen.findByText(/^Nothing found in .*\.claude\/skills and .*\.claude\/agents\.$/)).toBeTruthy();
    const field = screen.getByPlaceholderText("/Users/you/projects/my-app");
    expect((screen.getByRole("button", { name: "Look" }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.change(field, { target: { value: "  /p/one " } });
    fireEvent.keyDown(field, { key: "Enter" });
    fireEvent.change(field, { target: { value: "/p/one" } });
    fireEvent.click(screen.getByRole("button", { name: "Look" }));
    fireEvent.change(field, { target: { value: "/p/two" } });
    fireEvent.click(screen.getByRole("button", { name: "Look" }));
    await waitFor(() => expect(call).toHaveBeenLastCalledWith("bots_importfrom_scan", { source: "claude", projects: ["/p/one", "/p/two"] }));
    expect(screen.getByText("Also looked in: /p/one, /p/two")).toBeTruthy();
    expect((field as HTMLInputElement).value).toBe("");
  });

  it("shows a failed scan as failed, not as nothing found", async () => {
    page({ bots_importfrom_scan: () => { throw new Error(""); } });
    await choose("Hermes Agent");
    await waitFor(() => expect(status()).toBe("Could not look."));
    expect(screen.queryByText(/Nothing found/)).toBeNull();
  });

  it("keeps the newest scan when an older answer arrives late", async () => {
    const first = heldAnswer<unknown>();
    const answers = [() => first.promise, () => ({ items: [foundItem({ id: "fresh", name: "Newest" })], secrets: 0 })];
    let n = 0;
    page({ bots_importfrom_scan: () => answers[n++]() });
    await choose("Turn Claude skills into bots");
    const field = screen.getByPlaceholderText("/Users/you/projects/my-app");
    fireEvent.change(field, { target: { value: "/p" } });
    fireEvent.click(screen.getByRole("button", { name: "Look" }));
    expect(await screen.findByText("Newest")).toBeTruthy();
    first.release({ items: [foundItem({ id: "stale", name: "Stale" })], secrets: 0 });
    await settle();
    expect(screen.queryByText("Stale")).toBeNull();
  });

  it("lists the routines a run made, turns one on, and drops the list when another source is chosen", async () => {
    const routines = [routineMade("job1", "Morning brief", "Every day at 08:00")];
    const call = page({
      bots_importfrom_scan: () => ({ items: [ITEMS[0]], secrets: 0 }),
      bots_importfrom_run: () => importResult({ created: made("Writer"), routines }),
      bots_importfrom_request: () => ({ text: "r" }),
      bots_job_pause: ({ id }) => turnedOn(id),
    });
    await choose("Hermes Agent");
    fireEvent.click(await screen.findByRole("button", { name: "Add 1 to Tavro" }));
    const list = await screen.findByRole("list", { name: "Routines made" });
    expect(status()).toBe("Added 1 bot. 1 routine added, switched off. Nothing was changed in Hermes.");
    expect(within(list).getByText("Morning brief")).toBeTruthy();
    fireEvent.click(within(list).getByRole("button", { name: "Turn on" }));
    await waitFor(() => expect(within(list).getByText("Every day at 08:00. On.")).toBeTruthy());
    expect(call).toHaveBeenCalledWith("bots_job_pause", { id: "job1", paused: false });
    await choose("ChatGPT or a custom GPT");
    expect(screen.queryByRole("list", { name: "Routines made" })).toBeNull();
  });

  it("shows no routines list after a run that made none", async () => {
    page({
      bots_importfrom_scan: () => ({ items: [ITEMS[0]], secrets: 0 }),
      bots_importfrom_run: () => importResult({ created: made("Writer") }),
    });
    await choose("OpenClaw");
    fireEvent.click(await screen.findByRole("button", { name: "Add 1 to Tavro" }));
    await waitFor(() => expect(status()).toBe("Added 1 bot. Nothing was changed in OpenClaw."));
    expect(screen.queryByRole("list", { name: "Routines made" })).toBeNull();
  });

  it("reports a failed run with the route's error text", async () => {
    page({
      bots_importfrom_scan: () => ({ items: [ITEMS[0]], secrets: 0 }),
      bots_importfrom_run: () => { throw new Error("bot folder is read-only"); },
    });
    await choose("Codex");
    fireEvent.click(await screen.findByRole("button", { name: "Add 1 to Tavro" }));
    await waitFor(() => expect(status()).toBe("bot folder is read-only"));
  });
});

// The server leaves out a routine whose schedule it cannot read, with a warning.
const PLAN = planPreview({
  instructions: "You are Helper.", skills: [{ name: "Draft", what: "Drafts mail" }, { name: "Sort", what: "Sorts" }],
  memory: ["Likes tea", "Works late", "Has a cat"],
  routines: [planRoutine("Daily", "Every day at 9")],
}, { warnings: ['Could not read when "Vague" runs, so it is left out.'] });

describe("the paste flow", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("goes from the request to the review and sends the indexes of what stayed ticked", async () => {
    const call = page({
      bots_importfrom_request: ({ kind }) => ({ text: `request for ${kind}` }),
      bots_importfrom_preview: () => PLAN,
      bots_importfrom_apply: () => importResult({ created: made("Helper"), rules: 2, routines: [routineMade("job1", "Daily", "Every day at 9")] }),
    });
    await choose("ChatGPT or a custom GPT");
    expect(screen.getByText("Bring a bot over from ChatGPT")).toBeTruthy();
    await waitFor(() => expect(call).toHaveBeenCalledWith("bots_importfrom_request", { kind: "chatgpt" }));
    fireEvent.change(screen.getByPlaceholderText("Name for the bot in Tavro"), { target: { value: "  Helper " } });
    const review = screen.getByRole("button", { name: "Review what it contains" }) as HTMLButtonElement;
    fireEvent.change(screen.getByPlaceholderText("Paste the reply from ChatGPT"), { target: { value: "   123456789  " } });
    expect(review.disabled).toBe(true);
    fireEvent.change(screen.getByPlaceholderText("Paste the reply from ChatGPT"), { target: { value: " 1234567890 " } });
    expect(review.disabled).toBe(false);
    fireEvent.click(review);
    expect(await screen.findByText("Found 2 skills, 3 memory lines and 1 routine. Untick anything you don't want.")).toBeTruthy();
    expect(screen.getByText('Could not read when "Vague" runs, so it is left out.')).toBeTruthy();
    expect(screen.getByText("Every day at 9. Saved switched off.")).toBeTruthy();
    fireEvent.click(screen.getByRole("checkbox", { name: /Draft/ }));
    fireEvent.click(screen.getByRole("checkbox", { name: "Works late" }));
    fireEvent.click(screen.getByRole("button", { name: "Confirm and add to Tavro" }));
    await waitFor(() => expect(status()).toBe("Added Helper. 2 memory lines saved."));
    expect(call).toHaveBeenCalledWith("bots_importfrom_apply", {
      name: "Helper", text: " 1234567890 ", kind: "chatgpt", pick: { skills: [1], memory: [0, 2], routines: [0] },
    });
    expect(screen.getByText("Every day at 9. Off until you turn it on.")).toBeTruthy();
    expect((screen.getByPlaceholderText("Paste the reply from ChatGPT") as HTMLTextAreaElement).value).toBe("");
  });

  it("turns a routine made on, or says why it could not", async () => {
    const routines = [routineMade("job1", "Daily", "Every day"), routineMade("job2", "Weekly", "Mondays")];
    const call = page({
      bots_importfrom_request: () => ({ text: "r" }),
      bots_importfrom_preview: () => planPreview({ instructions: "a long enough reply" }, { structured: false }),
      bots_importfrom_apply: () => importResult({ created: made("Helper"), routines }),
      bots_job_pause: ({ id }) => {
        if (id === "job2") throw new Error("");
        return turnedOn(id);
      },
    });
    await choose("Claude Desktop or web");
    fireEvent.change(screen.getByPlaceholderText("Name for the bot in Tavro"), { target: { value: "Helper" } });
    fireEvent.change(screen.getByPlaceholderText("Paste the reply from Claude Desktop or Claude on the web"), { target: { value: "a long enough reply" } });
    fireEvent.click(screen.getByRole("button", { name: "Review what it contains" }));
    expect(await screen.findByText("Added as instructions only.")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Confirm and add to Tavro" }));
    const list = await screen.findByRole("list", { name: "Routines made" });
    const [daily, weekly] = within(list).getAllByRole("button", { name: "Turn on" });
    fireEvent.click(daily);
    await waitFor(() => expect(within(list).getByText("Every day. On.")).toBeTruthy());
    expect(call).toHaveBeenCalledWith("bots_job_pause", { id: "job1", paused: false });
    fireEvent.click(weekly);
    await waitFor(() => expect(status()).toBe("Could not turn it on."));
    expect(within(list).getByText("Mondays. Off until you turn it on.")).toBeTruthy();
  });

  it.each([
    ["a preview that is not ok", { bots_importfrom_preview: () => refusedPreview("That reply is too long to read.") }, "That reply is too long to read."],
    ["a failed preview without its text", { bots_importfrom_preview: () => { throw new Error(""); } }, "Could not read that."],
    ["a failed preview", { bots_importfrom_preview: () => { throw new Error("time-out"); } }, "time-out"],
    ["a bot already there", {
      bots_importfrom_preview: () => PLAN, bots_importfrom_apply: ({ name }) => importResult({ skipped: [{ name, reason: "already_in_tavro" }] }),
    },
      "A bot with that name is already in Tavro. Pick another name.", true],
    ["a failed apply", { bots_importfrom_preview: () => PLAN, bots_importfrom_apply: () => { throw new Error(""); } }, "Could not add it.", true],
  ] as [string, RouteTable, string, boolean?][])("reports %s", async (_case, routes, text, reviews = false) => {
    page({ bots_importfrom_request: () => { throw new Error("no request"); }, ...routes });
    await choose("ChatGPT or a custom GPT");
    fireEvent.change(screen.getByPlaceholderText("Name for the bot in Tavro"), { target: { value: "Helper" } });
    fireEvent.change(screen.getByPlaceholderText("Paste the reply from ChatGPT"), { target: { value: "a long enough reply" } });
    fireEvent.click(screen.getByRole("button", { name: "Review what it contains" }));
    if (reviews) fireEvent.click(await screen.findByRole("button", { name: "Confirm and add to Tavro" }));
    await waitFor(() => expect(status()).toBe(text));
  });

  it("offers the request to copy by hand when the clipboard refuses", async () => {
    const call = page({ bots_importfrom_request: () => ({ text: "Tell me your setup" }) }, { copy: async () => false });
    await choose("ChatGPT or a custom GPT");
    await waitFor(() => expect(call).toHaveBeenCalledWith("bots_importfrom_request", { kind: "chatgpt" }));
    await settle();
    fireEvent.click(screen.getByRole("button", { name: "Copy request" }));
    expect(await screen.findByText("Select the request below and copy it by hand.")).toBeTruthy();
    expect(screen.getByText("Tell me your setup")).toBeTruthy();
  });
});

describe("the single paste", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("adds one bot from the instructions as typed and empties the fields", async () => {
    let taken = false;
    const call = page({
      bots_import_paste: () => {
        const answer = taken ? importResult({ skipped: [{ name: "Scribe", reason: "already_in_tavro" }] }) : importResult({ created: made("Scribe") });
        taken = true;
        return answer;
      },
    });
    await choose("Paste one bot's instructions");
    const add = screen.getByRole("button", { name: "Add as bot" }) as HTMLButtonElement;
    const fill = () => {
      fireEvent.change(screen.getByPlaceholderText("Bot name"), { target: { value: "Scribe" } });
      fireEvent.change(screen.getByPlaceholderText("Paste the instructions here"), { target: { value: " You write. " } });
    };
    fill();
    expect(add.disabled).toBe(false);
    fireEvent.click(add);
    await waitFor(() => expect(status()).toBe("Added Scribe."));
    expect(call).toHaveBeenCalledWith("bots_import_paste", { name: "Scribe", instructions: " You write. " });
    expect((screen.getByPlaceholderText("Bot name") as HTMLInputElement).value).toBe("");
    fill();
    fireEvent.click(add);
    await waitFor(() => expect(status()).toBe("You already have a bot with that name in Tavro. Pick another name."));
  });
});
