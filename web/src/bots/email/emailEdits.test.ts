import { emailEditStore } from "./emailEdits";

it("e-mail edits tell their subscribers only of real changes", () => {
  const heard = vi.fn();
  const stop = emailEditStore.subscribe(heard);
  emailEditStore.set(7, null);
  emailEditStore.set(7, { to: ["a@b.c"], cc: [], subject: "Hi", body: "" });
  emailEditStore.set(7, null);
  stop();
  emailEditStore.set(8, { to: [], cc: [], subject: "", body: "" });
  expect(heard.mock.calls).toEqual([[7], [7]]);
});
