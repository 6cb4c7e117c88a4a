// The geometry of cropping an uploaded picture into a bot's square icon.
// Offsets are in units of the square's side, so the stage on screen and the
// saved 256 px icon share one set of numbers.

export type Offset = { x: number; y: number };
export type Crop = { width: number; height: number; zoom: number; offset: Offset };

/** The picture's drawn size in square sides: its shorter side fills the square, times the zoom. */
export function scaledSides(width: number, height: number, zoom: number): { w: number; h: number } {
  const shorter = Math.min(width, height) || 1;
  return { w: (width / shorter) * zoom, h: (height / shorter) * zoom };
}

/** Keeps the picture covering the square: it may move by half its overhang on each axis. */
export function clampOffset(crop: Crop): Offset {
  const { w, h } = scaledSides(crop.width, crop.height, crop.zoom);
  const limit = (side: number) => Math.max(0, (side - 1) / 2);
  const clamp = (v: number, max: number) => Math.min(max, Math.max(-max, v)) || 0;
  return { x: clamp(crop.offset.x, limit(w)), y: clamp(crop.offset.y, limit(h)) };
}

/** Where the picture is drawn in a square of the given side, in pixels. */
export function placement(crop: Crop, side: number): { left: number; top: number; width: number; height: number } {
  const { w, h } = scaledSides(crop.width, crop.height, crop.zoom);
  return {
    left: side / 2 + crop.offset.x * side - (w * side) / 2,
    top: side / 2 + crop.offset.y * side - (h * side) / 2,
    width: w * side,
    height: h * side,
  };
}

export const ICON_SIDE = 256;

/** Draws the crop onto a 256 px canvas; answers the PNG as Base64 without the data URL prefix. */
export async function drawIcon(url: string, crop: Crop): Promise<string> {
  const picture = new Image();
  picture.src = url;
  await picture.decode();
  const canvas = document.createElement("canvas");
  canvas.width = ICON_SIDE;
  canvas.height = ICON_SIDE;
  const context = canvas.getContext("2d");
  if (!context) throw new Error("That picture could not be opened.");
  context.imageSmoothingEnabled = true;
  context.imageSmoothingQuality = "high";
  const at = placement(crop, ICON_SIDE);
  context.drawImage(picture, at.left, at.top, at.width, at.height);
  return canvas.toDataURL("image/png").replace(/^data:image\/png;base64,/, "");
}
