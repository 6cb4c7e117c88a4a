import { render, screen } from "@testing-library/react";
import { App } from "./App";

describe("App", () => {
  it("names the program", () => {
    render(<App />);
    expect(screen.getByRole("heading", { name: "Tavro" })).toBeTruthy();
  });
});
