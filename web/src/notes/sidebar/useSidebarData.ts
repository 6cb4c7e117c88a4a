// What the notes sidebar loads: the locations with their note counts, the
// bookmarks, the discovered folders, and the listing of the current folder.
// Loading failures are silent: each leaves its part empty.
import { useCallback, useEffect, useRef, useState } from "react";
import { api } from "../../api";

export type Location = { name: string; path: string; kind?: string };
export type Bookmark = { name: string; path: string };
export type DiscoveredFolder = { name: string; path: string; mdCount?: number };
export type ListedFolder = { name: string; path: string; count?: number; ignored?: boolean };
export type ListedFile = { name: string; path: string; size?: number; ignored?: boolean };
export type ListedPdf = { name: string; path: string; converted?: boolean };
export type Listing = { folders: ListedFolder[]; files: ListedFile[]; pdfs: ListedPdf[] };

const EMPTY_LISTING: Listing = { folders: [], files: [], pdfs: [] };

const arrayOf = <T>(value: unknown): T[] => (Array.isArray(value) ? (value as T[]) : []);

function listingOf(answer: unknown): Listing {
  const a = (answer ?? {}) as Record<string, unknown>;
  return { folders: arrayOf(a.folders), files: arrayOf(a.files), pdfs: arrayOf(a.pdfs) };
}

// The folders the user chose for memories; with the whole home folder chosen, none stands out.
function memoryFoldersOf(answer: unknown): string[] {
  const a = (answer ?? {}) as { wholeHome?: unknown; locations?: unknown };
  if (a.wholeHome === true) return [];
  return arrayOf<{ path?: unknown }>(a.locations).map((l) => l?.path).filter((p): p is string => typeof p === "string" && p !== "");
}

const isWithin = (folder: string, added: string) => folder === added || folder.startsWith(added.endsWith("/") ? added : `${added}/`);

/** The discovered folders that are neither added already nor inside a folder that is. */
export function notYetAdded(found: DiscoveredFolder[], added: string[]): DiscoveredFolder[] {
  return found.filter((f) => !added.some((a) => isWithin(f.path, a)));
}

function bookmarksOf(answer: unknown): Bookmark[] {
  return arrayOf<Bookmark>((answer as { bookmarks?: unknown } | null)?.bookmarks)
    .filter((b) => b !== null && typeof b === "object" && typeof b.path === "string");
}

export function useSidebarData(path: string, showIgnored: boolean, scoped: boolean) {
  const [locations, setLocations] = useState<Location[]>([]);
  const [counts, setCounts] = useState<Record<string, number>>({});
  const [bookmarks, setBookmarks] = useState<Bookmark[]>([]);
  const [discovered, setDiscovered] = useState<DiscoveredFolder[]>([]);
  const [memoryFolders, setMemoryFolders] = useState<string[]>([]);
  const [listing, setListing] = useState<Listing | null>(null);
  const [loading, setLoading] = useState(false);
  const [memoryCounts, setMemoryCounts] = useState<Record<string, number>>({});
  const home = locations.find((loc) => loc.kind === "home")?.path ?? null;
  const locationsRef = useRef<Location[]>([]);
  const listingRequest = useRef(0);

  const reloadCounts = useCallback(() => {
    for (const loc of locationsRef.current) {
      api.countMarkdown(loc.path).then((a) => {
        // A failed count answers the failure object instead, and shows no badge.
        if ("count" in a) setCounts((c) => ({ ...c, [loc.path]: a.count }));
      }, () => {});
    }
  }, []);

  const reloadBookmarks = useCallback(async () => {
    try {
      setBookmarks(bookmarksOf(await api.getBookmarks()));
    } catch {
      // The last list stays.
    }
  }, []);

  const reloadListing = useCallback(async () => {
    if (!path) return;
    // Only the newest request may fill the listing, so a slow answer for a
    // folder left behind never replaces the folder on show.
    const request = ++listingRequest.current;
    const newest = () => request === listingRequest.current;
    setLoading(true);
    // The memory counts come from the brain, which may be slow; the folder
    // shows as soon as it is listed and the badges follow.
    const states = api.sourceStates(path).then((a): Record<string, number> | null => ("states" in a ? a.states : null), () => null).then((map) => {
      if (!newest()) return;
      setMemoryCounts(map !== null && typeof map === "object" && !Array.isArray(map) ? map : {});
    });
    let listed: Listing;
    try {
      listed = listingOf(await api.listDir(path, showIgnored));
    } catch {
      listed = EMPTY_LISTING;
    }
    if (newest()) {
      setListing(listed);
      setLoading(false);
    }
    await states;
  }, [path, showIgnored]);

  useEffect(() => {
    if (scoped) return;
    (async () => {
      try {
        const answer = await api.roots();
        locationsRef.current = arrayOf<Location>(answer?.roots);
        setLocations(locationsRef.current);
        reloadCounts();
      } catch {
        // No locations to show.
      }
    })();
    void reloadBookmarks();
    api.scanFolders(false).then((a) => setDiscovered(arrayOf<DiscoveredFolder>("found" in a ? a.found : [])), () => {});
    api.memoryScope("get").then((a) => setMemoryFolders(memoryFoldersOf(a)), () => {});
  }, [scoped, reloadCounts, reloadBookmarks]);

  useEffect(() => {
    void reloadListing();
  }, [reloadListing]);

  const dropDiscovered = useCallback((folder: string) => {
    setDiscovered((list) => list.filter((f) => f.path !== folder));
  }, []);

  const offered = notYetAdded(discovered, [...bookmarks.map((b) => b.path), ...memoryFolders]);
  return {
    home, locations, counts, bookmarks, discovered: offered, listing, loading, memoryCounts,
    reloadCounts, reloadBookmarks, reloadListing, dropDiscovered,
  };
}

export type SidebarData = ReturnType<typeof useSidebarData>;
