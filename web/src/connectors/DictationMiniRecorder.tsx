// The small dictation recorder at the foot of the classic sidebar; its own
// issue builds it.
export function DictationMiniRecorder(_props: { root: string | null }) {
  return <div className="sidebar-slot" data-placeholder="Dictation recorder" />;
}
