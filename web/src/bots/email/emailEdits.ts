// The e-mail edits in progress, per draft message, shared by the draft card
// and the ship panel.

export type EmailEdits = { to: string[]; cc: string[]; subject: string; body: string };
const emailEdits = new Map<number, EmailEdits>();
const editListeners = new Set<(id: number) => void>();

export const emailEditStore = {
  get: (id: number) => emailEdits.get(id),
  set(id: number, edits: EmailEdits | null | undefined) {
    if (edits) emailEdits.set(id, edits);
    else if (!emailEdits.delete(id)) return;
    for (const listener of editListeners) listener(id);
  },
  subscribe(listener: (id: number) => void) {
    editListeners.add(listener);
    return () => void editListeners.delete(listener);
  },
};
