// The invites addressed to the signed-in user, answered one at a time. A
// list that could not be read shows as none: these are offers, and the
// team screens work without them.
import { useCallback, useEffect, useRef, useState } from "react";
import { api } from "../api/apiObject";
import { listOf, refusal } from "./teamAnswers";

export type Invite = {
  id: string; teamName?: string; invitedByName?: string; role?: string; memberCount?: number;
  preview?: { byType?: Record<string, number>; totalItems?: number };
};

export function useInvites(failedText: (accept: boolean) => string, onAccepted?: () => void) {
  const [invites, setInvites] = useState<Invite[] | null>(null);
  const [busy, setBusy] = useState<string | null>(null);
  const [error, setError] = useState("");
  const live = useRef(true);

  const load = useCallback(async () => {
    const answer = await api.invitesList().catch(() => null);
    if (live.current) setInvites(listOf<Invite>(answer, "invites") ?? []);
  }, []);
  useEffect(() => {
    live.current = true;
    void load();
    return () => {
      live.current = false;
    };
  }, [load]);

  const answer = async (invite: Invite, accept: boolean) => {
    if (busy !== null) return;
    setBusy(invite.id);
    setError("");
    try {
      const got = await (accept ? api.inviteAcceptById(invite.id) : api.inviteReject(invite.id));
      const failed = refusal(got, failedText(accept));
      if (failed !== null) setError(failed);
      else {
        await load();
        if (accept) onAccepted?.();
      }
    } catch {
      setError(failedText(accept));
    } finally {
      if (live.current) setBusy(null);
    }
  };
  return { invites, busy, error, answer };
}
