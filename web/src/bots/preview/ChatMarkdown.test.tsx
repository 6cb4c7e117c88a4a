import { fireEvent, render } from "@testing-library/react";
import { ChatMarkdown } from "./ChatMarkdown";

const openPreview = vi.fn();
vi.mock("./openPreview", () => ({ openPreview: (...a: unknown[]) => openPreview(...a) }));

it("a picture in a reply opens the lightbox on that picture alone", () => {
  const { container } = render(<ChatMarkdown source="![chart](charts/a.png)" base="/home/ann/Tavro/Research" />);
  fireEvent.click(container.querySelector(".pv-md-img")!);
  expect(openPreview).toHaveBeenCalledWith([expect.objectContaining({ path: "/home/ann/Tavro/Research/charts/a.png", kind: "image" })]);
});
