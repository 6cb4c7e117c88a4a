// A page-wide signal that the AI engine's settings changed, so that every
// piece showing them reads them again at once instead of at its next poll.
export const MODELS_CHANGED = "tavro:models-changed";

export function announceModelsChanged(): void {
  window.dispatchEvent(new Event(MODELS_CHANGED));
}
