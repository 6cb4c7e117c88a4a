// How one entry of an import preview stands against this machine.
import { statusChip } from "./transferModel";

export function StatusChip({ status }: { status: unknown }) {
  const chip = statusChip(status);
  return <span className={`chip transfer-status tone-${chip.tone}`}>{chip.label}</span>;
}
