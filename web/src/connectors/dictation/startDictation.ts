// One recording: the microphone, the token and the socket start together,
// audio made before the socket opens waits in a queue, a dropped socket is
// reopened once, and a stop asks the service for its last words.
import { startAudioCapture, type AudioHandle } from "./audioCapture";
import { DICTATION_ERRORS, DICTATION_LANGUAGE, MESSAGES, dictationError, hasCode, type DictationError } from "./errors";
import { openSpeechSocket } from "./speechSocket";
import { getSpeechToken, hasFreshToken } from "./speechToken";
import { DICTATION_TIMING } from "./timing";

/** 90 seconds of 64-millisecond frames. */
export const MAX_QUEUED_FRAMES = 1407;

export type DictationUpdate = { finalText: string; interim: string };
export type DictationOptions = {
  language?: string;
  onUpdate?: (update: DictationUpdate) => void;
  onLevel?: (level: number) => void;
  onError?: (error: DictationError, finalText: string) => void;
};
export type DictationHandle = { stop(): Promise<string>; cancel(): void; text(): string };

const tidy = (parts: string[]) => parts.join(" ").replace(/\s+/g, " ").trim();
const isOpen = (socket: WebSocket | null): socket is WebSocket => socket !== null && socket.readyState === 1;
const connectionFailed = () => dictationError(DICTATION_ERRORS.CONNECTION, MESSAGES.connection);
const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

function closeQuietly(socket: WebSocket): void {
  socket.onmessage = null;
  socket.onclose = null;
  socket.onerror = null;
  try {
    socket.close();
  } catch {
    // Already closing.
  }
}

export async function startDictation(options: DictationOptions = {}): Promise<DictationHandle> {
  const language = options.language ?? DICTATION_LANGUAGE;
  const AudioContextClass = typeof AudioContext === "undefined" ? undefined : AudioContext;
  if (!AudioContextClass || typeof navigator === "undefined" || !navigator.mediaDevices?.getUserMedia) {
    throw dictationError(DICTATION_ERRORS.MIC_ERROR, MESSAGES.unsupported);
  }
  const began = Date.now();
  const timings: Record<string, number | boolean> = {};
  const mark = (step: string) => {
    if (!(step in timings)) timings[step] = Date.now() - began;
  };
  let timingsWritten = false;
  const writeTimings = () => {
    if (timingsWritten) return;
    timingsWritten = true;
    try {
      console.info("[dictation] start-up timings (ms from click)", timings);
    } catch {
      // The console is only a diagnostic.
    }
  };

  const context = new AudioContextClass();
  mark("audioContext");
  timings.tokenWasCached = hasFreshToken();

  const finals: string[] = [];
  let interim = "";
  let socket: WebSocket | null = null;
  const queue: ArrayBuffer[] = [];
  let ended = false;
  let stopping: Promise<string> | null = null;
  let finalizeWaiter: (() => void) | null = null;
  let finalAfterFinalize = false;
  let reconnecting = false;
  let reconnectedOnce = false;
  let everOpened = false;
  let connectError: DictationError | null = null;
  let audioReady = false;
  let audio: AudioHandle | null = null;
  let keepAlive: ReturnType<typeof setInterval> | null = null;
  let levelTimer: ReturnType<typeof setInterval> | null = null;

  const finalText = () => tidy(finals);
  const fullText = () => tidy([...finals, interim]);
  let cancelled = false;
  const update = () => {
    if (!cancelled) options.onUpdate?.({ finalText: finalText(), interim });
  };
  const promoteInterim = () => {
    if (interim.trim() !== "") finals.push(interim);
    interim = "";
  };

  const teardown = () => {
    if (keepAlive !== null) clearInterval(keepAlive);
    if (levelTimer !== null) clearInterval(levelTimer);
    keepAlive = levelTimer = null;
    if (audio !== null) audio.stop();
    else context.close().catch(() => undefined);
    audio = null;
    if (socket !== null) closeQuietly(socket);
    socket = null;
    queue.length = 0;
  };

  const endWith = (error: DictationError) => {
    if (ended) return;
    writeTimings();
    promoteInterim();
    ended = true;
    teardown();
    update();
    if (!cancelled) options.onError?.(error, finalText());
  };

  const sendFrame = (frame: ArrayBuffer) => {
    if (ended && stopping === null) return;
    if (isOpen(socket)) {
      try {
        socket.send(frame);
        return;
      } catch {
        // Treated as a socket that is not open: the frame waits.
      }
    }
    queue.push(frame);
    if (queue.length > MAX_QUEUED_FRAMES) queue.shift();
  };

  const onMessage = (event: MessageEvent) => {
    if (typeof event.data !== "string") return;
    let message: any;
    try {
      message = JSON.parse(event.data);
    } catch {
      return;
    }
    if (message?.type === "Results") {
      const said = String(message.channel?.alternatives?.[0]?.transcript ?? "").trim();
      if (said !== "" && !("firstWords" in timings)) {
        mark("firstWords");
        writeTimings();
      }
      if (message.is_final === true) {
        if (said !== "") {
          finals.push(said);
          if (finalizeWaiter !== null) finalAfterFinalize = true;
        }
        interim = "";
      } else {
        interim = said;
      }
      update();
    } else if (message?.type === "Metadata") {
      finalizeWaiter?.();
    }
  };

  const attach = (opened: WebSocket) => {
    socket = opened;
    everOpened = true;
    mark("socketOpen");
    opened.onmessage = onMessage;
    opened.onerror = () => undefined;
    opened.onclose = () => {
      if (socket === opened) socket = null;
      if (finalizeWaiter !== null) {
        finalizeWaiter();
        return;
      }
      if (!ended) void reconnect();
    };
    while (queue.length > 0 && isOpen(socket)) {
      const frame = queue.shift()!;
      try {
        opened.send(frame);
      } catch {
        queue.unshift(frame);
        break;
      }
    }
  };

  const lost = () => dictationError(DICTATION_ERRORS.CONNECTION_LOST, MESSAGES.lost);
  const reconnect = async () => {
    promoteInterim();
    update();
    if (reconnecting || reconnectedOnce) {
      endWith(lost());
      return;
    }
    reconnecting = true;
    let opened: WebSocket | null = null;
    try {
      opened = await openSpeechSocket(await getSpeechToken(), language);
    } catch {
      try {
        opened = await openSpeechSocket(await getSpeechToken(true), language);
      } catch {
        opened = null;
      }
    }
    reconnecting = false;
    if (opened === null) {
      endWith(lost());
      return;
    }
    reconnectedOnce = true;
    if (ended) closeQuietly(opened);
    else attach(opened);
  };

  const connecting = (async () => {
    try {
      let opened: WebSocket;
      const token = await getSpeechToken();
      mark("tokenReady");
      try {
        opened = await openSpeechSocket(token, language);
      } catch {
        opened = await openSpeechSocket(await getSpeechToken(true), language);
      }
      if (ended && stopping === null) {
        closeQuietly(opened);
        return;
      }
      attach(opened);
      keepAlive = setInterval(() => {
        if (!isOpen(socket)) return;
        try {
          socket.send(JSON.stringify({ type: "KeepAlive" }));
        } catch {
          // The next frame or close tells whether the socket is gone.
        }
      }, DICTATION_TIMING.keepAliveMs);
    } catch (error) {
      connectError = hasCode(error) ? error : connectionFailed();
      if (audioReady && stopping === null) endWith(connectError);
    }
  })();

  try {
    audio = await startAudioCapture(context, sendFrame, mark);
  } catch (error) {
    ended = true;
    teardown();
    throw hasCode(error) ? error : dictationError(DICTATION_ERRORS.MIC_ERROR, "The microphone could not be started. Try again.");
  }
  audioReady = true;
  if (connectError !== null) endWith(connectError);
  if (options.onLevel && !ended) {
    const onLevel = options.onLevel;
    levelTimer = setInterval(() => {
      if (audio !== null && !cancelled) onLevel(audio.level());
    }, DICTATION_TIMING.levelMs);
  }

  const finish = async (): Promise<string> => {
    writeTimings();
    await sleep(DICTATION_TIMING.tailMs);
    if (audio !== null) {
      await audio.flush().catch(() => undefined);
      audio.stop();
      audio = null;
    }
    if (levelTimer !== null) clearInterval(levelTimer);
    levelTimer = null;
    if (!cancelled) options.onLevel?.(0);
    if (!isOpen(socket) && !ended) {
      await Promise.race([connecting, sleep(DICTATION_TIMING.connectWaitMs)]);
    }
    if (isOpen(socket)) {
      const remembered = interim;
      const current = socket;
      await new Promise<void>((resolve) => {
        const timer = setTimeout(() => release(), DICTATION_TIMING.finalizeWaitMs);
        const release = () => {
          clearTimeout(timer);
          finalizeWaiter = null;
          resolve();
        };
        finalizeWaiter = release;
        try {
          current.send(JSON.stringify({ type: "Finalize" }));
          current.send(JSON.stringify({ type: "CloseStream" }));
        } catch {
          release();
        }
      });
      if (!finalAfterFinalize && interim === "" && remembered.trim() !== "") finals.push(remembered);
    }
    promoteInterim();
    ended = true;
    teardown();
    update();
    if (!everOpened) throw connectError ?? connectionFailed();
    return finalText();
  };

  return {
    stop() {
      if (stopping !== null) return stopping;
      if (ended) return everOpened ? Promise.resolve(finalText()) : Promise.reject(connectError ?? connectionFailed());
      stopping = finish();
      return stopping;
    },
    cancel() {
      if (ended && stopping === null) return;
      ended = true;
      cancelled = true;
      finalizeWaiter?.();
      teardown();
    },
    text: fullText,
  };
}
