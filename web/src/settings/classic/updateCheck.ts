// The version of the running program and its update: check, then install and
// restart. Shared by the settings pages that offer it, each with its words.
import { useEffect, useRef, useState } from "react";
import { appVersion, checkForUpdate, installUpdate } from "../../api/updates";

export type UpdatePhase = "idle" | "checking" | "available" | "uptodate" | "noservice" | "installing" | "error";

/** What a build without an update service says instead of "up to date". */
export const NO_UPDATE_SERVICE = "This build of Tavro has no update service, so it cannot check for newer versions. Get them where you got this one.";
export type UpdateSeams = { version: typeof appVersion; check: typeof checkForUpdate; install: typeof installUpdate };
export const realUpdates: UpdateSeams = { version: appVersion, check: checkForUpdate, install: installUpdate };

/** The program's version, read once when shown; empty until known. */
export function useAppVersion(seams: UpdateSeams = realUpdates): string {
  const [version, setVersion] = useState("");
  useEffect(() => {
    let shown = true;
    void seams.version().then((v) => shown && setVersion(v), () => {});
    return () => {
      shown = false;
    };
  }, [seams]);
  return version;
}

export function useUpdateCheck(seams: UpdateSeams, installFailed: string) {
  const version = useAppVersion(seams);
  const [phase, setPhase] = useState<UpdatePhase>("idle");
  const [offered, setOffered] = useState("");
  const [error, setError] = useState("");
  const shown = useRef(true);
  useEffect(() => {
    shown.current = true;
    return () => {
      shown.current = false;
    };
  }, []);

  const check = async () => {
    setPhase("checking");
    setError("");
    const found = await seams.check();
    if (!shown.current) return;
    if (found.available) {
      setOffered(found.version);
      setPhase("available");
    } else if (found.noService) {
      setPhase("noservice");
    } else if (found.error) {
      setError(found.error);
      setPhase("error");
    } else setPhase("uptodate");
  };
  const install = async () => {
    setPhase("installing");
    setError("");
    const done = await seams.install();
    if (!shown.current || done?.ok) return;
    setError((done && !done.ok && done.error) || installFailed);
    setPhase("error");
  };
  return { version, phase, offered, error, check, install };
}
