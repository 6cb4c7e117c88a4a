// The AI engine status widget of the classic sidebar; its own issue builds it.
export function AiEngineStatus() {
  return <div className="sidebar-slot" data-placeholder="AI engine status" />;
}
