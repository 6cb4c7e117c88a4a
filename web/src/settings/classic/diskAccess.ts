// Whether the program may read the user's folders without asking (a macOS
// switch): read once when shown; a failed read counts as no access.
import { useEffect, useState } from "react";
import { api } from "../../api/apiObject";

export function useDiskAccess() {
  const [access, setAccess] = useState<boolean | null>(null);
  useEffect(() => {
    let shown = true;
    api.fdaStatus().then(
      (answer: { fullDiskAccess?: unknown } | null) => shown && setAccess(answer?.fullDiskAccess === true),
      () => shown && setAccess(false),
    );
    return () => {
      shown = false;
    };
  }, []);
  return { access, granted: () => setAccess(true) };
}
