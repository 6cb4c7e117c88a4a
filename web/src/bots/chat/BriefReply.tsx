// A bot reply that comes as a short brief with its details folded below.
import { useEffect, useState, useSyncExternalStore } from "react";
import { ChatMarkdown } from "../preview/ChatMarkdown";
import { boldMediaPaths, briefParts, questionInBrief, type Step } from "./cardTexts";
import { readReplyStyle, subscribePreference } from "../../api/replyPrefs";
import { quickAnswers, replyOpened, setReplyOpened, stripMarkers } from "./chatPrefs";
import { type Choice, InlineChoiceButtons, type OnAnswer } from "./QuestionCard";
import { CopyReplyButton, StepStrip } from "./replyParts";

export const useReplyStyle = () => useSyncExternalStore((l) => subscribePreference("style", l), readReplyStyle);

type Props = {
  id: number;
  brief: string;
  details: string;
  streaming: boolean;
  base?: string | null;
  steps: Step[];
  choice?: Choice | null;
  onAnswer?: OnAnswer;
  onFollowUp?: (text: string) => void;
};

export function BriefReply({ id, brief, details, streaming, base, steps, choice, onAnswer, onFollowUp }: Props) {
  const style = useReplyStyle();
  const stored = replyOpened(id);
  const [own, setOwn] = useState<boolean | undefined>(stored);
  const open = own ?? style === "full";
  const [built, setBuilt] = useState(open);
  const [stepsOpen, setStepsOpen] = useState(false);
  useEffect(() => {
    if (open) setBuilt(true);
  }, [open]);
  const { main, aside } = briefParts(brief);
  const inline = choice && quickAnswers(choice) ? choice : null;
  const buttons = inline && (
    <InlineChoiceButtons choice={inline} showQuestion={!questionInBrief(brief, inline.question ?? "")} onAnswer={onAnswer} />
  );
  const shownDetails = streaming ? stripMarkers(details) : boldMediaPaths(details);
  return (
    <div className="c-bubble bot brief" data-cite-mid={id}>
      {!streaming && <CopyReplyButton text={`${brief}\n\n${details}`} />}
      <ChatMarkdown source={main} base={base} />
      {!aside && buttons}
      {aside && <div className="c-aside"><ChatMarkdown source={aside} base={base} />{buttons}</div>}
      <div className="c-brief-foot">
        <button type="button" className="btn-link" aria-expanded={open} onClick={() => {
          setReplyOpened(id, !open);
          setOwn(!open);
        }}>
          {open ? "Hide details" : streaming ? "Details, writing" : "Details"}
        </button>
        {!streaming && onFollowUp && open && (
          <button type="button" className="btn-link" onClick={() => onFollowUp("Tell me more")}>Tell me more</button>
        )}
      </div>
      {built && (
        <div className="c-details" hidden={!open}>
          {!streaming && steps.length > 0 && (
            <>
              <button type="button" className="btn-link" aria-expanded={stepsOpen} onClick={() => setStepsOpen(!stepsOpen)}>
                {steps.length === 1 ? "1 step" : `${steps.length} steps`}
              </button>
              {stepsOpen && <StepStrip steps={steps} />}
            </>
          )}
          <ChatMarkdown source={shownDetails} base={base} fold={!streaming} />
        </div>
      )}
    </div>
  );
}
