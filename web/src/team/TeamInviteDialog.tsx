// The dialog for a team invite link; its own issue builds it. Until then no
// invite can open it, so it shows nothing.
export function TeamInviteDialog() {
  return <div hidden data-placeholder="Team invite" />;
}
