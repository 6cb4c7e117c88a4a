import { render } from "@testing-library/react";
import type { BotMessage } from "../data/threadModel";
import { ChatMessage } from "./ChatMessage";

// The block itself looks files up on the server; here it only tells where it stands and what it was given.
vi.mock("../preview/FilesBlock", () => ({
  FilesBlock: (p: { text: string; attachments?: string[]; mine?: boolean; win?: unknown }) => (
    <div data-files={JSON.stringify({ text: p.text, attachments: p.attachments ?? [], mine: Boolean(p.mine), win: p.win ?? null })} />
  ),
}));

const bot = { id: "ada", name: "Ada", folder: "/home/u/Tavro/Ada" };
const noLive = { text: {}, think: {}, status: {}, meta: {} };
const win = { since: 1000, until: 0 };

function filesOf(message: BotMessage, live = noLive) {
  const { container } = render(
    <ChatMessage message={message} bot={bot} allBots={[bot]} live={live} queued={false} edit={{ can: false }} contentSets={null}
      call={vi.fn()} win={win} />,
  );
  return [...container.querySelectorAll("[data-files]")].map((e) => JSON.parse(e.getAttribute("data-files")!));
}

describe("the files block under a message", () => {
  it.each<[string, BotMessage, object[]]>([
    ["a finished reply, with the files it made in its window",
      { id: 1, role: "bot", text: "Here is the chart: /home/u/Tavro/Ada/chart.png", created_at: 2000, data: { status: "done" } },
      [{ text: "Here is the chart: /home/u/Tavro/Ada/chart.png", attachments: [], mine: false, win }]],
    ["a reply still being written has none yet",
      { id: 2, role: "bot", text: "Drawing the chart", created_at: 2000, data: { streaming: true } }, []],
    ["a finished scheduled-task run, cut at the e-mail",
      { id: 3, role: "bot", kind: "routine", text: "Report: /home/u/Tavro/Ada/week.pdf\n[[email]]{\"to\":\"a@b.c\"}", created_at: 2000,
        data: { job_name: "Weekly report", status: "done" } },
      [{ text: "Report: /home/u/Tavro/Ada/week.pdf", attachments: [], mine: false, win }]],
    ["a scheduled-task run still working has none yet",
      { id: 4, role: "bot", kind: "routine", text: "Report so far", created_at: 2000, data: { job_name: "Weekly report", streaming: true } }, []],
    ["the user's own message, its attachments first",
      { id: 5, role: "user", text: "Look at this", created_at: 2000, data: { attachments: ["/home/u/Desktop/plan.pdf"] } },
      [{ text: "Look at this", attachments: ["/home/u/Desktop/plan.pdf"], mine: true, win: null }]],
  ])("%s", (_what, message, blocks) => {
    expect(filesOf(message)).toEqual(blocks);
  });
});
