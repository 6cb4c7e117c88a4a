// The notes browser; its own issue builds it.
import { Placeholder } from "../Placeholder";

export type NotesViewProps = {
  root: string;
  openNotePath: string | null;
  setOpenNotePath: (path: string | null) => void;
  tagFilter: string | null;
  setTagFilter: (tag: string | null) => void;
  openPalette: () => void;
  scoped?: boolean;
};

export function NotesView(_props: NotesViewProps) {
  return <Placeholder label="Notes" />;
}
