import { render, screen } from "@testing-library/react";
import { SentContext } from "./SentContext";
import { LOAD_TIMEOUT_MS } from "../../testing/shellModule";

it("shows a sent message's quotes as boxes, the body trimmed, and its brought-in threads cut to 40", () => {
  const { container } = render(
    <SentContext text={"> The budget\n> is 40k\n\n> second\n\n  Is that with tax?  "} threads={[{ title: "A".repeat(45) }, { title: "" }]}>
      {(body) => <p data-testid="body">{body}</p>}
    </SentContext>,
  );
  expect([...container.querySelectorAll("blockquote")].map((b) => b.textContent)).toEqual(["The budget\nis 40k", "second"]);
  expect(screen.getByTestId("body").textContent).toBe("Is that with tax?");
  expect(screen.getByRole("list", { name: "Threads brought in" }).textContent).toBe(`Thread: ${"A".repeat(39)}…`);
}, LOAD_TIMEOUT_MS);
