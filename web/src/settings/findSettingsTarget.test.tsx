import { render, screen } from "@testing-library/react";
import { fakeProgram } from "../models/modelsTesting";
import { resetPage } from "../testing/desktopShell";
import { LOAD_TIMEOUT_MS, loadInShell } from "../testing/shellModule";
import { FLASH_MS, findSettingsTarget, seekSettingsTarget, TRIES, TRY_EVERY_MS } from "./findSettingsTarget";

const page = () => {
  document.body.innerHTML = `
    <main>
      <h2>Privacy and storage</h2>
      <div class="b-label">Where your memories are stored</div>
      <div class="b-group" id="after-label"></div>
      <div class="b-row" id="prefix-row"><div class="b-row-title">Memory locations and more</div></div>
      <div class="b-row" id="exact-row"><div class="b-row-title">  Memory
        locations </div></div>
      <label class="b-choice" id="choice"><span class="t">Brief<span class="b-tag">Default</span></span></label>
      <div class="b-row-title" id="loose">Security log</div>
    </main>`;
  return document.querySelector("main")!;
};

describe("finding a setting on a page", () => {
  it.each([
    ["memory locations", "exact-row", ["exact-row"]],
    ["Memory Locations and", "prefix-row", ["prefix-row"]],
    ["where your memories are stored", null, [null, "after-label"]],
    ["brief", "choice", ["choice"]],
    ["security log", "loose", ["loose"]],
  ])("%j lands on %s", (anchor, targetId, litIds) => {
    const found = findSettingsTarget(page(), anchor)!;
    expect(found.target.id || null).toBe(targetId);
    expect(found.lit.map((el) => el.id || null)).toEqual(litIds);
  });

  it("lights the section label together with what follows it", () => {
    const found = findSettingsTarget(page(), "Where your memories are stored")!;
    expect(found.target.className).toBe("b-label");
  });

  it.each([["Nothing like this"], ["   "]])("finds nothing for %j", (anchor) => {
    expect(findSettingsTarget(page(), anchor)).toBeNull();
  });
});

describe("looking for a setting while the page draws", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("finds a row drawn late, scrolls it to the centre and flashes it for a moment", () => {
    document.body.innerHTML = "<main></main>";
    const main = document.querySelector("main")!;
    const scrolled = vi.fn();
    seekSettingsTarget(() => main, "Memory locations");
    vi.advanceTimersByTime(TRY_EVERY_MS * 5);
    main.innerHTML = '<div class="b-row" id="row"><div class="b-row-title">Memory locations</div></div>';
    const row = document.getElementById("row")!;
    row.scrollIntoView = scrolled;
    vi.advanceTimersByTime(TRY_EVERY_MS);
    expect(scrolled).toHaveBeenCalledWith({ block: "center", behavior: "smooth" });
    expect(row.classList.contains("b-flash")).toBe(true);
    vi.advanceTimersByTime(FLASH_MS);
    expect(row.classList.contains("b-flash")).toBe(false);
  });

  it("gives up after its tries, and a row drawn later stays unlit", () => {
    document.body.innerHTML = "<main></main>";
    const main = document.querySelector("main")!;
    seekSettingsTarget(() => main, "Daily report");
    vi.advanceTimersByTime(TRY_EVERY_MS * TRIES);
    main.innerHTML = '<div class="b-row" id="row"><div class="b-row-title">Daily report</div></div>';
    vi.advanceTimersByTime(TRY_EVERY_MS * 5);
    expect(document.getElementById("row")!.classList.contains("b-flash")).toBe(false);
  });

  it("stops at once when asked, taking the light off", () => {
    const main = page();
    const stop = seekSettingsTarget(() => main, "Memory locations");
    vi.advanceTimersByTime(TRY_EVERY_MS);
    const row = document.getElementById("exact-row")!;
    expect(row.classList.contains("b-flash")).toBe(true);
    stop();
    expect(row.classList.contains("b-flash")).toBe(false);
  });
});

describe("headings drawn outside the settings kit", { timeout: LOAD_TIMEOUT_MS }, () => {
  afterEach(resetPage);

  it("lands on Your plans of the usage page", async () => {
    const { module } = await loadInShell(() => import("../models/PlanUsage"), fakeProgram({}, {
      bots_accounts: { providers: [{ provider: "claude_code", name: "Claude Code", installed: true, accounts: [{ id: "main", label: "Main", is_default: true }] }] },
    }));
    const { container } = render(<module.PlansSection />);
    expect(await screen.findByText("Main")).toBeTruthy();
    expect(findSettingsTarget(container, "Your plans")?.target.textContent).toBe("Your plans");
  });
});
