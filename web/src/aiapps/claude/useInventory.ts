// Loads the Claude setup inventory and keeps only the newest answer. The scan
// and the history read finish inside the request, so there is nothing to poll.
import { useCallback, useEffect, useRef, useState } from "react";
import { api } from "../../api";
import type { Inventory } from "./setupModel";

export function useInventory() {
  const [inventory, setInventory] = useState<Inventory | null>(null);
  const [loading, setLoading] = useState(true);
  const [rescanning, setRescanning] = useState(false);
  const latest = useRef(0);
  const forcing = useRef(false);

  // A background load (the reload after a change) never overtakes a
  // scan the user asked for, and its failure leaves the inventory as it is.
  const load = useCallback(async (force = false, background = false) => {
    if (background && forcing.current) return;
    const ticket = ++latest.current;
    if (force) {
      forcing.current = true;
      setRescanning(true);
    }
    let answer: Inventory;
    try {
      const got = await api.claudemodeInventory(force);
      answer = got && typeof got === "object" ? (got as Inventory) : { unavailable: true };
    } catch {
      if (background) return;
      answer = { unavailable: true };
    }
    if (force) forcing.current = false;
    if (ticket !== latest.current) return;
    setInventory(answer);
    setLoading(false);
    setRescanning(false);
  }, []);

  useEffect(() => { void load(false); }, [load]);

  return { inventory, setInventory, loading, rescanning, load };
}
