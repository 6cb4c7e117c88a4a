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

function bookmarksOf(answer: unknown): Bookmark[] {
  return arrayOf<Bookmark>((answer as { bookmarks?: unknown } | null)?.bookmarks)
    .filter((b) => b !== null && typeof b === "object" && typeof b.path === "string");
}

export function useSidebarData(path: string, showIgnored: boolean, scoped: boolean) {
  const [locations, setLocations] = useState<Location[]>([]);
  const [counts, setCounts] = useState<Record<string, number>>({});
  const [bookmarks, setBookmarks] = useState<Bookmark[]>([]);
  const [discovered, setDiscovered] = useState<DiscoveredFolder[]>([]);
  const [listing, setListing] = useState<Listing | null>(null);
  const [loading, setLoading] = useState(false);
  const [memoryCounts, setMemoryCounts] = useState<Record<string, number>>({});
  const home = locations.find((loc) => loc.kind === "home")?.path ?? null;
  const locationsRef = useRef<Location[]>([]);
  const listingRequest = useRef(0);

  const reloadCounts = useCallback(() => {
    for (const loc of locationsRef.current) {
      api.countMarkdown(loc.path).then((a) => {
        if (typeof a?.count === "number") setCounts((c) => ({ ...c, [loc.path]: a.count }));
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
  }, [scoped, reloadCounts, reloadBookmarks]);

  useEffect(() => {
    void reloadListing();
  }, [reloadListing]);

  const dropDiscovered = useCallback((folder: string) => {
    setDiscovered((list) => list.filter((f) => f.path !== folder));
  }, []);

  return {
    home, locations, counts, bookmarks, discovered, listing, loading, memoryCounts,
    reloadCounts, reloadBookmarks, reloadListing, dropDiscovered,
  };
}

export type SidebarData = ReturnType<typeof useSidebarData>;
