// One streamed model turn with tools, in the API the configured model speaks:
// Ollama's chat API (a JSON object per line), OpenAI-compatible chat
// completions (server-sent events) or Anthropic's messages (server-sent
// events). Text and thinking arrive through callbacks as they come; the turn
// answers the whole text and the tool calls the model asked for.
//
// Messages are kept in one form: { role: "system" | "user" | "assistant" |
// "tool", content, tool_calls?: [{ id, name, arguments }], tool_call_id?, name? }.
import { createParser } from "eventsource-parser";

// How long the model may stay silent: before its first byte and between two
// chunks. A long answer from a slow local model keeps going while it streams.
export const SILENCE_TIMEOUT_MS = 300_000;

// An abort signal that fires once `ms` pass without a call to `heard`.
function silenceWatch(ms) {
  const controller = new AbortController();
  let timer;
  const heard = () => {
    clearTimeout(timer);
    timer = setTimeout(() => controller.abort(new DOMException("the model went silent", "TimeoutError")), ms);
  };
  heard();
  return { signal: controller.signal, heard, stop: () => clearTimeout(timer) };
}

function openaiMessages(messages) {
  return messages.map((m) => {
    if (m.role === "assistant" && m.tool_calls?.length)
      return {
        role: "assistant",
        content: m.content || null,
        tool_calls: m.tool_calls.map((c) => ({
          id: c.id,
          type: "function",
          function: { name: c.name, arguments: JSON.stringify(c.arguments) },
        })),
      };
    if (m.role === "tool") return { role: "tool", tool_call_id: m.tool_call_id, content: m.content };
    return { role: m.role, content: m.content };
  });
}

function ollamaMessages(messages) {
  return messages.map((m) => {
    if (m.role === "assistant" && m.tool_calls?.length)
      return {
        role: "assistant",
        content: m.content ?? "",
        tool_calls: m.tool_calls.map((c) => ({ function: { name: c.name, arguments: c.arguments } })),
      };
    if (m.role === "tool") return { role: "tool", content: m.content, tool_name: m.name };
    return { role: m.role, content: m.content };
  });
}

function anthropicMessages(messages) {
  const out = [];
  for (const m of messages) {
    if (m.role === "system") continue;
    if (m.role === "tool") {
      const block = { type: "tool_result", tool_use_id: m.tool_call_id, content: m.content };
      const last = out.at(-1);
      if (last?.role === "user" && Array.isArray(last.content) && last.content[0]?.type === "tool_result")
        last.content.push(block);
      else out.push({ role: "user", content: [block] });
    } else if (m.role === "assistant" && m.tool_calls?.length) {
      const blocks = m.content ? [{ type: "text", text: m.content }] : [];
      for (const c of m.tool_calls) blocks.push({ type: "tool_use", id: c.id, name: c.name, input: c.arguments });
      out.push({ role: "assistant", content: blocks });
    } else out.push({ role: m.role, content: m.content });
  }
  return out;
}

function functionTools(tools) {
  return tools.map((t) => ({
    type: "function",
    function: { name: t.name, description: t.description, parameters: t.parameters },
  }));
}

function argumentsOf(value) {
  if (value && typeof value === "object") return value;
  try {
    const parsed = JSON.parse(value || "{}");
    return parsed && typeof parsed === "object" ? parsed : {};
  } catch {
    return {};
  }
}

function request(config, messages, tools) {
  const system = messages.find((m) => m.role === "system")?.content ?? "";
  if (config.api === "ollama")
    return {
      url: `${config.baseUrl}/api/chat`,
      headers: {},
      body: {
        model: config.model,
        messages: ollamaMessages(messages),
        tools: functionTools(tools),
        stream: true,
        ...(config.think ? { think: true } : {}),
      },
      framing: "lines",
    };
  if (config.api === "anthropic")
    return {
      url: `${config.baseUrl}/messages`,
      headers: { "x-api-key": config.key, "anthropic-version": "2023-06-01" },
      body: {
        model: config.model,
        system,
        max_tokens: 4096,
        stream: true,
        messages: anthropicMessages(messages),
        tools: tools.map((t) => ({ name: t.name, description: t.description, input_schema: t.parameters })),
      },
      framing: "events",
    };
  return {
    url: `${config.baseUrl}/chat/completions`,
    headers: config.key ? { Authorization: `Bearer ${config.key}` } : {},
    body: {
      model: config.model,
      messages: openaiMessages(messages),
      tools: functionTools(tools),
      stream: true,
      stream_options: { include_usage: true },
    },
    framing: "events",
  };
}

// Reads one decoded chunk of each API into the turn being built.
function reader(api, turn, { onText, onThinking, onUsage }) {
  const usage = (input, output, cost) => {
    const counts = { input_tokens: input, output_tokens: output, cost_usd: cost };
    if (Object.values(counts).some(Number.isFinite)) onUsage(counts);
  };
  const text = (delta) => {
    if (typeof delta === "string" && delta !== "") {
      turn.text += delta;
      onText(delta);
    }
  };
  const thinking = (delta) => typeof delta === "string" && delta !== "" && onThinking(delta);
  const partial = new Map();
  const finish = () => {
    for (const call of [...partial.values()].sort((a, b) => a.index - b.index))
      turn.toolCalls.push({ id: call.id || `call_${call.index}`, name: call.name, arguments: argumentsOf(call.args) });
  };
  if (api === "ollama")
    return {
      chunk(value) {
        if (value.error) throw new Error(String(value.error));
        if (value.done) usage(value.prompt_eval_count, value.eval_count);
        text(value.message?.content);
        thinking(value.message?.thinking);
        for (const call of value.message?.tool_calls ?? [])
          turn.toolCalls.push({
            id: `call_${turn.toolCalls.length}`,
            name: call.function?.name,
            arguments: argumentsOf(call.function?.arguments),
          });
      },
      finish() {},
    };
  if (api === "anthropic")
    return {
      chunk(value) {
        if (value.type === "error") throw new Error(value.error?.message ?? "stream error");
        if (value.type === "message_start") usage(value.message?.usage?.input_tokens, undefined);
        if (value.type === "message_delta") usage(undefined, value.usage?.output_tokens);
        if (value.type === "content_block_start" && value.content_block?.type === "tool_use")
          partial.set(value.index, {
            index: value.index,
            id: value.content_block.id,
            name: value.content_block.name,
            args: "",
          });
        if (value.type !== "content_block_delta") return;
        const { delta } = value;
        if (delta?.type === "text_delta") text(delta.text);
        else if (delta?.type === "thinking_delta") thinking(delta.thinking);
        else if (delta?.type === "input_json_delta" && partial.has(value.index))
          partial.get(value.index).args += delta.partial_json;
      },
      finish,
    };
  return {
    chunk(value) {
      if (value.error) throw new Error(value.error.message ?? String(value.error));
      if (value.usage) usage(value.usage.prompt_tokens, value.usage.completion_tokens, value.usage.cost);
      const delta = value.choices?.[0]?.delta ?? {};
      text(delta.content);
      thinking(delta.reasoning_content ?? delta.reasoning);
      for (const call of delta.tool_calls ?? []) {
        const index = call.index ?? 0;
        const entry = partial.get(index) ?? { index, id: "", name: "", args: "" };
        if (call.id) entry.id = call.id;
        if (call.function?.name) entry.name += call.function.name;
        if (call.function?.arguments) entry.args += call.function.arguments;
        partial.set(index, entry);
      }
    },
    finish,
  };
}

async function failure(config, response) {
  const body = await response.text().catch(() => "");
  let detail = `status ${response.status}`;
  try {
    const reply = JSON.parse(body);
    const message = reply?.error?.message ?? reply?.error;
    if (typeof message === "string") detail = message;
  } catch {
    // A body that is not JSON says nothing more than the status.
  }
  return new Error(`the ${config.provider} model failed: ${detail}`);
}

export async function streamTurn(
  config,
  { messages, tools, signal, onText = () => {}, onThinking = () => {}, onUsage = () => {}, timeoutMs = SILENCE_TIMEOUT_MS },
) {
  const { url, headers, body, framing } = request(config, messages, tools);
  const turn = { text: "", toolCalls: [] };
  const read = reader(config.api, turn, { onText, onThinking, onUsage });
  const silence = silenceWatch(timeoutMs);
  try {
    return await streamed(config, { url, headers, body, framing, read, turn, signal, silence });
  } finally {
    silence.stop();
  }
}

async function streamed(config, { url, headers, body, framing, read, turn, signal, silence }) {
  let response;
  try {
    response = await fetch(url, {
      method: "POST",
      headers: { "Content-Type": "application/json", ...headers },
      body: JSON.stringify(body),
      signal: AbortSignal.any([signal, silence.signal].filter(Boolean)),
    });
  } catch (error) {
    if (signal?.aborted) throw signal.reason;
    if (silence.signal.aborted) throw new Error(`the ${config.provider} model timed out`);
    throw new Error(`the ${config.provider} model could not be reached`);
  }
  if (!response.ok) throw await failure(config, response);

  let failed = null;
  const take = (data) => {
    if (failed || data === "[DONE]") return;
    try {
      read.chunk(JSON.parse(data));
    } catch (error) {
      failed = error instanceof SyntaxError ? "it sent a broken stream" : error.message;
    }
  };
  const parser = createParser({ onEvent: (event) => take(event.data) });
  const decoder = new TextDecoder();
  let rest = "";
  try {
    for await (const bytes of response.body) {
      silence.heard();
      const chunk = decoder.decode(bytes, { stream: true });
      if (framing === "events") parser.feed(chunk);
      else {
        const lines = (rest + chunk).split("\n");
        rest = lines.pop();
        for (const line of lines) if (line.trim()) take(line);
      }
      if (failed) break;
    }
  } catch (error) {
    if (signal?.aborted) throw signal.reason;
    throw new Error(`the ${config.provider} model stopped answering`);
  }
  if (rest.trim()) take(rest);
  if (failed) throw new Error(`the ${config.provider} model failed: ${failed}`);
  read.finish();
  return turn;
}
