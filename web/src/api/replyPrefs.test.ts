import { readBusyMode, readReplyStyle, setReplyStyle } from "./replyPrefs";

beforeEach(() => localStorage.clear());

describe("reply preferences", () => {
  it.each([["full", "full"], ["quiet", "quiet"], ["compact", "brief"], [null, "brief"]])("a stored style %s reads %s", (stored, read) => {
    if (stored) localStorage.setItem("tavro.replyStyle", stored);
    expect(readReplyStyle()).toBe(read);
  });

  it("a busy mode other than steer reads queue", () => {
    localStorage.setItem("tavro.busyMode", "STEER");
    expect(readBusyMode()).toBe("queue");
    localStorage.setItem("tavro.busyMode", "steer");
    expect(readBusyMode()).toBe("steer");
  });

  it("setting the style announces it, and an unknown style stores brief", () => {
    const heard = vi.fn();
    window.addEventListener("tavro:reply-style", heard);
    setReplyStyle("loud");
    window.removeEventListener("tavro:reply-style", heard);
    expect(localStorage.getItem("tavro.replyStyle")).toBe("brief");
    expect(heard).toHaveBeenCalledTimes(1);
  });
});
