// Reading chosen files for a listing: as data URLs, as text, the size of an
// image, and a still from a video. Each is a seam the editor's tests replace.

export type ListingMedia = {
  dataUrl: (file: Blob) => Promise<string>;
  textOf: (file: Blob) => Promise<string>;
  imageSize: (src: string) => Promise<{ width: number; height: number } | null>;
  videoPoster: (file: Blob) => Promise<string | null>;
  previewOf: (file: Blob) => string;
  release: (preview: string) => void;
};

function dataUrl(file: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error ?? new Error("Could not read the file."));
    reader.readAsDataURL(file);
  });
}

function imageSize(src: string): Promise<{ width: number; height: number } | null> {
  return new Promise((resolve) => {
    const img = new Image();
    img.onload = () => resolve({ width: img.naturalWidth, height: img.naturalHeight });
    img.onerror = () => resolve(null);
    img.src = src;
  });
}

const POSTER_GIVE_UP_MS = 8000;
const POSTER_WIDTH = 1280;

/** A WebP still about one second in; null when the video cannot give one in time. */
export function makeVideoPoster(file: Blob): Promise<string | null> {
  return new Promise((resolve) => {
    const url = URL.createObjectURL(file);
    const video = document.createElement("video");
    let settled = false;
    const finish = (still: string | null) => {
      if (settled) return;
      settled = true;
      clearTimeout(timer);
      URL.revokeObjectURL(url);
      resolve(still);
    };
    const timer = setTimeout(() => finish(null), POSTER_GIVE_UP_MS);
    video.muted = true;
    video.playsInline = true;
    video.preload = "auto";
    video.onerror = () => finish(null);
    video.onloadedmetadata = () => {
      const length = Number.isFinite(video.duration) ? video.duration : 2;
      video.currentTime = Math.min(1, length / 2);
    };
    video.onseeked = () => {
      try {
        const width = Math.min(POSTER_WIDTH, video.videoWidth);
        const height = Math.round((video.videoHeight * width) / (video.videoWidth || 1));
        const canvas = document.createElement("canvas");
        canvas.width = width;
        canvas.height = height;
        canvas.getContext("2d")?.drawImage(video, 0, 0, width, height);
        finish(canvas.toDataURL("image/webp", 0.82));
      } catch {
        finish(null);
      }
    };
    video.src = url;
  });
}

export const BROWSER_MEDIA: ListingMedia = {
  dataUrl,
  textOf: (file) => file.text(),
  imageSize,
  videoPoster: makeVideoPoster,
  previewOf: (file) => URL.createObjectURL(file),
  release: (preview) => URL.revokeObjectURL(preview),
};

/** A stored data URL back into a file, so a reopened listing edits like a new one. */
export function fileFromDataUrl(data: string, name: string): File {
  const comma = data.indexOf(",");
  const head = data.slice(5, comma < 0 ? 5 : comma);
  const type = head.split(";")[0];
  const body = comma < 0 ? "" : data.slice(comma + 1);
  const bytes = head.endsWith(";base64")
    ? Uint8Array.from(atob(body), (c) => c.charCodeAt(0))
    : new TextEncoder().encode(decodeURIComponent(body));
  return new File([bytes], name, { type });
}
