import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { resetPage } from "../testing/desktopShell";
import { LOAD_TIMEOUT_MS, loadInShell } from "../testing/shellModule";

type Answer = (args: Record<string, unknown>) => unknown;
let answers: Record<string, Answer> = {};
const answerer = (name: string, args: Record<string, unknown>) => {
  const answer = answers[name];
  if (!answer) throw new Error(`unexpected ${name}`);
  return answer(args);
};
const flush = () => act(async () => {
  for (let i = 0; i < 5; i += 1) await Promise.resolve();
  await new Promise((r) => setTimeout(r, 0));
});

afterEach(() => resetPage());

// A pack of the marketplace list, as our server lists it.
const listing = (code: string, name: string, over: Record<string, unknown> = {}) => ({
  code, name, description: "", category: "", tags: [], creator: { name: "You", handle: "" }, itemCount: 1, installCount: 0, ...over,
});
// What the lookup of a code answers: the pack, its items and their counts.
const lookedUp = (items: { type: string; name: string }[]) => ({
  ok: true, pack: { name: "Writer kit", description: "" }, items, itemCount: items.length,
  counts: Object.fromEntries([...new Set(items.map((i) => i.type))].map((t) => [t, items.filter((i) => i.type === t).length])),
});
// A public link made: what the share route answers.
const linkMade = (itemCount: number, over: Record<string, unknown> = {}) => ({
  ok: true, url: "tavro://import?code=tp1-A", code: "tp1-A", itemCount, counts: { skill: itemCount },
  secretsExcluded: 0, heldBack: [], leftOut: [], listed: false, ...over,
});

describe("the share rules", { timeout: LOAD_TIMEOUT_MS }, () => {
  it.each([
    ["Not signed in", true],
    ["You are NOT ON A TEAM yet", true],
    ["HTTP 401", true],
    ["Unauthorized", true],
    ["Please sign in first", true],
    ["no active workspace", true],
    ["No session", true],
    ["zelko not running", false],
    ["", false],
    [undefined, false],
  ])("isSignInError(%j) is %s", async (error, expected) => {
    const { module } = await loadInShell(() => import("./shareRules"), answerer);
    expect(module.isSignInError(error)).toBe(expected);
  });

  const base = { agents: true, skills: true, commands: true, mcp: false };
  it.each([
    ["the defaults, not listed", base, false, "", () => ({}),
      { agents: true, skills: true, commands: true, mcp: false, listed: false }],
    ["skills off, buckets chosen", { ...base, skills: false, buckets: ["b1"] }, false, "x", () => ({}),
      { agents: true, skills: false, commands: true, mcp: false, buckets: ["b1"], listed: false }],
    ["listed with a blank category", base, true, "   ", () => ({}),
      { agents: true, skills: true, commands: true, mcp: false, listed: true, category: null }],
    ["listed with a category", base, true, " Writing ", () => ({}),
      { agents: true, skills: true, commands: true, mcp: false, listed: true, category: "Writing" }],
    ["mcp with named servers", { ...base, mcp: true }, false, "", () => ({ servers: [
      { name: "files", key: "claude-code:files", scope: "claude-code" }, { name: "git", key: "desktop:git", scope: "desktop" },
    ] }),
      { agents: true, skills: true, commands: true, mcp: true, includeMcp: ["files", "git"], listed: false }],
    ["mcp with no servers", { ...base, mcp: true }, false, "", () => ({ servers: [], unavailable: true }),
      { agents: true, skills: true, commands: true, mcp: true, listed: false }],
    ["mcp with a failing list", { ...base, mcp: true }, false, "", () => ({ ok: false, error: "zelko error" }),
      { agents: true, skills: true, commands: true, mcp: true, listed: false }],
  ])("buildShareSelection: %s", async (_label, choices, listed, category, mcpList, expected) => {
    answers = { claude_mcp_list: mcpList };
    const { module } = await loadInShell(() => import("./shareRules"), answerer);
    expect(await module.buildShareSelection(choices, listed, category)).toEqual(expected);
  });
});

describe("the setups marketplace", { timeout: LOAD_TIMEOUT_MS }, () => {
  async function renderMarket() {
    const { module, invoke } = await loadInShell(() => import("./SetupMarketplace"), answerer);
    render(<module.SetupMarketplace />);
    await flush();
    return invoke;
  }

  it.each([[{ packs: [] }], [{ ok: false, error: "zelko not running" }]])("shows the empty state for %j", async (answer) => {
    answers = { marketplace_list: () => answer };
    await renderMarket();
    expect(screen.getByText("No public packs yet. Be the first to share one.")).toBeTruthy();
  });

  it("adds a pack after confirming the number of items its lookup announced", async () => {
    answers = {
      marketplace_list: () => ({ packs: [
        listing("tp1-ABC", "Writer kit", { category: "writing_tools", tags: ["long_form"], creator: { name: "", handle: "ada" } }),
        listing("tp1-DEF", "My kit", { itemCount: 2 }),
      ] }),
      pack_by_code: () => lookedUp([{ type: "skill", name: "Outline first" }, { type: "agent", name: "Editor" }, { type: "agent", name: "Critic" }]),
      config_import_code: () => ({
        ok: true, skipped: [], applied: [{ type: "skill", name: "Outline first" }, { type: "agent", name: "Editor" }, { type: "agent", name: "Critic" }],
      }),
    };
    const invoke = await renderMarket();
    expect(screen.getByText("1 item · 0 installs")).toBeTruthy();
    expect(screen.getByText("writing tools")).toBeTruthy();
    expect(screen.getByText("by ada")).toBeTruthy();
    expect(screen.getByText("by You")).toBeTruthy();
    const addButtons = screen.getAllByRole("button", { name: "Add to my setup" }) as HTMLButtonElement[];
    expect(screen.queryByRole("button", { name: "Open page" })).toBeNull();
    fireEvent.click(addButtons[0]);
    await flush();
    expect(screen.getByText("Add 3 items to your Claude setup?")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Confirm" }));
    await flush();
    expect(invoke).toHaveBeenCalledWith("config_import_code", { importCode: "tp1-ABC" });
    expect(screen.getByText("Added 3 items.")).toBeTruthy();
  });

  it.each([
    ["a code", " tp1-AbC_09-x \n", "tp1-AbC_09-x"],
    ["the whole link", "tavro://import?code=tp1-AbC_09-x", "tp1-AbC_09-x"],
    ["a link with other members first", "tavro://import?from=mail&code=tp1-Zz#top", "tp1-Zz"],
  ])("opens %s pasted into the import field in the shared-setup dialog", async (_label, pasted, code) => {
    answers = { marketplace_list: () => ({ packs: [] }) };
    await renderMarket();
    const opened: unknown[] = [];
    const seen = (e: Event) => opened.push((e as CustomEvent).detail);
    window.addEventListener("tavro:import-code", seen);
    fireEvent.change(screen.getByLabelText("Paste an import code"), { target: { value: pasted } });
    fireEvent.click(screen.getByRole("button", { name: "Open" }));
    window.removeEventListener("tavro:import-code", seen);
    expect(opened).toEqual([{ code }]);
    expect((screen.getByLabelText("Paste an import code") as HTMLInputElement).value).toBe("");
  });

  it.each([["text with spaces"], ["https://tavro.app/s/abc"], ["tavro://import?code="]])("refuses %j as an import code", async (pasted) => {
    answers = { marketplace_list: () => ({ packs: [] }) };
    await renderMarket();
    const opened = vi.fn();
    window.addEventListener("tavro:import-code", opened);
    fireEvent.change(screen.getByLabelText("Paste an import code"), { target: { value: pasted } });
    fireEvent.click(screen.getByRole("button", { name: "Open" }));
    window.removeEventListener("tavro:import-code", opened);
    expect(opened).not.toHaveBeenCalled();
    expect(screen.getByRole("alert").textContent).toBe("That is not an import code. Paste the code or the whole link you were sent.");
  });

  it("asks to sign in, without Try again, when the import says so", async () => {
    answers = {
      marketplace_list: () => ({ packs: [listing("tp1-ABC", "Kit")] }),
      pack_by_code: () => lookedUp([{ type: "skill", name: "Outline first" }]),
      config_import_code: () => ({ ok: false, error: "Not signed in" }),
    };
    await renderMarket();
    fireEvent.click(screen.getByRole("button", { name: "Add to my setup" }));
    await flush();
    fireEvent.click(screen.getByRole("button", { name: "Confirm" }));
    await flush();
    expect(screen.getByRole("alert").textContent).toBe("Sign in on the Team tab first, then try adding again.");
    expect(screen.queryByRole("button", { name: "Try again" })).toBeNull();
  });
});

describe("the public link dialog", { timeout: LOAD_TIMEOUT_MS }, () => {
  let release: () => void = () => {};
  async function renderDialog(create: Answer) {
    answers = {
      team_brain_summary: () => ({ agents: 2, skills: 1, commands: 0, mcpServers: 0, companyFacts: 0, secretsExcludedItems: [] }),
      team_brain_buckets: () => ({ buckets: [
        { id: "decision", label: "Decisions", facts: 4, defaultOn: true }, { id: "fact", label: "Facts", facts: 2, defaultOn: false },
      ] }),
      share_link_create: create,
    };
    const { module, invoke } = await loadInShell(() => import("./PublicLinkDialog"), answerer);
    render(<module.PublicLinkDialog onClose={() => {}} />);
    await flush();
    return invoke;
  }

  it("sends a blank name as the default, only once while a creation runs, and counts 1 item in the singular", async () => {
    const invoke = await renderDialog(() => new Promise((resolve) => {
      release = () => resolve(linkMade(1));
    }));
    fireEvent.change(screen.getByPlaceholderText("My Tavro setup"), { target: { value: "   " } });
    fireEvent.click(screen.getByRole("button", { name: "Create public link" }));
    await flush();
    fireEvent.click(screen.getByRole("button", { name: "Creating…" }));
    await flush();
    expect(invoke.mock.calls.filter((c) => c[0] === "share_link_create")).toEqual([["share_link_create", {
      selection: { agents: true, skills: true, commands: true, mcp: false, buckets: ["decision"], listed: false },
      name: "My Tavro setup",
    }]]);
    release();
    await flush();
    expect(screen.getByText("Anyone with this link can view and import 1 item from your setup.")).toBeTruthy();
  });

  it("says Listed only when the marketplace took the pack, and why not otherwise", async () => {
    const cases: [Record<string, unknown>, string | null, string | null][] = [
      [linkMade(2, { listed: true }), "Listed on the Marketplace.", null],
      [linkMade(2, { listError: "Not listed on the Marketplace: Sign in to your Tavro account first." }),
        null, "Not listed on the Marketplace: Sign in to your Tavro account first."],
    ];
    for (const [answer, listedText, whyNot] of cases) {
      await renderDialog(() => answer);
      fireEvent.click(screen.getByText("List on the Marketplace (make it public & discoverable)"));
      fireEvent.click(screen.getByRole("button", { name: "Create public link" }));
      await flush();
      expect(screen.queryByText("Listed on the Marketplace.") !== null).toBe(listedText !== null);
      expect(screen.queryByRole("status")?.textContent ?? null).toBe(whyNot);
      cleanup();
    }
  });

  it("turns a sign-in failure into the sign-in advice without Try again", async () => {
    await renderDialog(() => ({ ok: false, error: "Not signed in" }));
    fireEvent.click(screen.getByRole("button", { name: "Create public link" }));
    await flush();
    expect(screen.getByRole("alert").textContent).toBe("Sign in on the Team tab first, then try creating the link again.");
    expect(screen.queryByRole("button", { name: "Try again" })).toBeNull();
  });

  it("offers nothing to share when the summary is a failure object", async () => {
    answers = {
      team_brain_summary: () => ({ ok: false, error: "zelko not running" }),
      team_brain_buckets: () => {
        throw new Error("down");
      },
    };
    const { module } = await loadInShell(() => import("./PublicLinkDialog"), answerer);
    render(<module.PublicLinkDialog onClose={() => {}} />);
    await flush();
    expect(screen.getByText("No shareable setup detected yet. Add some skills, agents, or commands first.")).toBeTruthy();
    expect((screen.getByRole("button", { name: "Create public link" }) as HTMLButtonElement).disabled).toBe(true);
  });
});
