// Microphone audio as 16 kHz frames: downsampled in an audio worklet, or on
// the page when the worklet cannot be loaded.
import { DICTATION_ERRORS, dictationError, type DictationError } from "./errors";
import { Downsampler } from "./downsampler";
import { giveBackMicrophone, openMicrophone, takeWarmMicrophone } from "./microphone";

export const TARGET_RATE = 16000;
export const FRAME_SAMPLES = 1024;
const FLUSH_WAIT_MS = 300;

export type TimingMark = (step: string) => void;
export type AudioHandle = { level(): number; flush(): Promise<void>; stop(): void };

const WORKLET_SOURCE = `const Downsampler = ${Downsampler.toString()};
class TavroPcmProcessor extends AudioWorkletProcessor {
  constructor(options) {
    super();
    const { targetRate, frameSamples } = options.processorOptions;
    this.downsampler = new Downsampler(sampleRate, targetRate, frameSamples,
      (buf) => this.port.postMessage({ type: "frame", buf }, [buf]));
    this.port.onmessage = (event) => {
      if (event.data === "flush") {
        this.downsampler.flush();
        this.port.postMessage({ type: "flushed" });
      }
    };
  }
  process(inputs) {
    const channel = inputs[0] && inputs[0][0];
    if (channel) this.downsampler.push(channel);
    return true;
  }
}
registerProcessor("tavro-pcm", TavroPcmProcessor);
`;

const MIC_FAILURES: [names: string[], code: DictationError["code"], message: string][] = [
  [
    ["NotAllowedError", "SecurityError", "PermissionDeniedError"],
    DICTATION_ERRORS.MIC_DENIED,
    "Tavro can't use your microphone. Allow microphone access for Tavro in your system settings, then try again.",
  ],
  [["NotFoundError", "DevicesNotFoundError", "OverconstrainedError"], DICTATION_ERRORS.NO_MIC, "No microphone found. Connect one and try again."],
  [
    ["NotReadableError", "TrackStartError", "AbortError"],
    DICTATION_ERRORS.MIC_BUSY,
    "Your microphone is busy in another app. Close it there and try again.",
  ],
];

export function microphoneError(error: unknown): DictationError {
  const name = (error as { name?: unknown } | null)?.name;
  const match = MIC_FAILURES.find(([names]) => names.includes(String(name)));
  return match
    ? dictationError(match[1], match[2])
    : dictationError(DICTATION_ERRORS.MIC_ERROR, "The microphone could not be started. Try again.");
}

async function workletNode(context: AudioContext, onFrame: (buf: ArrayBuffer) => void) {
  const url = URL.createObjectURL(new Blob([WORKLET_SOURCE], { type: "application/javascript" }));
  try {
    await context.audioWorklet.addModule(url);
  } finally {
    URL.revokeObjectURL(url);
  }
  const node = new AudioWorkletNode(context, "tavro-pcm", {
    numberOfInputs: 1,
    numberOfOutputs: 1,
    channelCount: 1,
    channelCountMode: "explicit",
    processorOptions: { targetRate: TARGET_RATE, frameSamples: FRAME_SAMPLES },
  });
  let flushed: (() => void) | null = null;
  node.port.onmessage = (event: MessageEvent) => {
    if (event.data?.type === "frame") onFrame(event.data.buf);
    else if (event.data?.type === "flushed") flushed?.();
  };
  const flush = () =>
    new Promise<void>((resolve) => {
      const timer = setTimeout(resolve, FLUSH_WAIT_MS);
      flushed = () => {
        clearTimeout(timer);
        resolve();
      };
      node.port.postMessage("flush");
    });
  return { node: node as AudioNode, flush, detach: () => (node.port.onmessage = null) };
}

function scriptNode(context: AudioContext, onFrame: (buf: ArrayBuffer) => void) {
  const node = context.createScriptProcessor(2048, 1, 1);
  const downsampler = new Downsampler(context.sampleRate, TARGET_RATE, FRAME_SAMPLES, onFrame);
  node.onaudioprocess = (event: AudioProcessingEvent) => downsampler.push(event.inputBuffer.getChannelData(0));
  return {
    node: node as AudioNode,
    flush: async () => downsampler.flush(),
    detach: () => (node.onaudioprocess = null),
  };
}

export async function startAudioCapture(
  context: AudioContext,
  onFrame: (buf: ArrayBuffer) => void,
  mark: TimingMark,
): Promise<AudioHandle> {
  let stream = await takeWarmMicrophone();
  if (stream !== null) mark("micWasPreopened");
  else {
    try {
      stream = await openMicrophone();
    } catch (error) {
      throw microphoneError(error);
    }
  }
  mark("micOpened");
  await context.resume().catch(() => undefined);
  const source = context.createMediaStreamSource(stream);
  const analyser = context.createAnalyser();
  analyser.fftSize = 1024;
  source.connect(analyser);
  const silent = context.createGain();
  silent.gain.value = 0;
  silent.connect(context.destination);
  let processing: Awaited<ReturnType<typeof workletNode>>;
  try {
    if (!context.audioWorklet) throw new Error("no audio worklet");
    processing = await workletNode(context, onFrame);
  } catch {
    processing = scriptNode(context, onFrame);
  }
  source.connect(processing.node);
  processing.node.connect(silent);
  mark("audioGraphReady");
  const samples = new Float32Array(analyser.fftSize);
  const held = stream;
  return {
    level() {
      analyser.getFloatTimeDomainData(samples);
      let squares = 0;
      for (const sample of samples) squares += sample * sample;
      return Math.min(1, 1.8 * Math.pow(squares / samples.length, 0.25));
    },
    flush: processing.flush,
    stop() {
      try {
        source.disconnect();
        processing.node.disconnect();
      } catch {
        // Nodes already torn down have nothing left to disconnect.
      }
      processing.detach();
      giveBackMicrophone(held);
      context.close().catch(() => undefined);
    },
  };
}
