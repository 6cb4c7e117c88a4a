// What a screen gets to show a toast: a message, and at most one action.
export type ToastAction = { label: string; run: () => void };
export type ShowToast = (message: string, action?: ToastAction) => void;
