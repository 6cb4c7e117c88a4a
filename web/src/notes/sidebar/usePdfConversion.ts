// The sidebar's PDF conversions: the state of each PDF, the running batch and
// the one card that reports on them.
import { useCallback, useRef, useState } from "react";
import { api } from "../../api";
import {
  type ConversionJob, type ConversionOutcome, convertBatch, convertOnePdf, outcomeJob, type PdfEntry, runningJob,
} from "./pdfConversion";

export type PdfState = { phase: "converting" | "done" | "error"; error?: string; target?: string; skipped?: boolean };

export function usePdfConversion(pdfs: readonly PdfEntry[], afterChange: () => void) {
  const [states, setStates] = useState<Record<string, PdfState>>({});
  const [batch, setBatch] = useState<{ done: number; total: number } | null>(null);
  const [job, setJob] = useState<ConversionJob | null>(null);
  // State updates land after a render; the ref closes the gap between two quick clicks.
  const batchRunning = useRef(false);

  const setState = (pdf: PdfEntry, state: PdfState) => setStates((s) => ({ ...s, [pdf.path ?? ""]: state }));
  const phaseOf = (pdf: PdfEntry) => states[pdf.path ?? ""]?.phase;
  const isConverted = (pdf: PdfEntry) => pdf.converted === true || phaseOf(pdf) === "done";
  const pending = pdfs.filter((p) => !isConverted(p));
  const busy = batch !== null || Object.values(states).some((s) => s.phase === "converting");

  const step = useCallback(async (pdf: PdfEntry): Promise<ConversionOutcome> => {
    setState(pdf, { phase: "converting" });
    const outcome = await convertOnePdf(pdf.path, api.convertPdf);
    if (outcome.ok) {
      setState(pdf, { phase: "done", target: outcome.target, skipped: outcome.skipped });
      afterChange();
    } else {
      setState(pdf, { phase: "error", error: outcome.text });
    }
    return outcome;
  }, [afterChange]);

  const convertOne = useCallback(async (pdf: PdfEntry) => {
    if (batchRunning.current) return;
    setJob(runningJob(pdf));
    setJob(outcomeJob(pdf, await step(pdf)));
  }, [step]);

  const convertAll = async () => {
    const todo = pending.filter((p) => phaseOf(p) !== "converting");
    if (todo.length === 0 || busy || batchRunning.current) return;
    batchRunning.current = true;
    setBatch({ done: 0, total: todo.length });
    const final = await convertBatch(todo, step, (card, done) => {
      setJob(card);
      setBatch({ done, total: todo.length });
    });
    setBatch(null);
    setJob(final);
    batchRunning.current = false;
    afterChange();
  };

  return {
    states, job, busy, pending, isConverted, convertOne, convertAll,
    dismissJob: () => setJob(null),
  };
}

export type PdfConversion = ReturnType<typeof usePdfConversion>;
