// The card of one source, chosen by its id.
import { DictationAppCard } from "./DictationAppCard";
import { DriveCard } from "./DriveCard";
import { FilesCard } from "./FilesCard";
import { GmailCard } from "./GmailCard";
import { LinkedinCard } from "./LinkedinCard";
import { MurmioCard } from "./MurmioCard";
import { NotionCard } from "./NotionCard";
import { WebsiteCard } from "./WebsiteCard";

export function SourceCard({ id, go }: { id: string; go: (target: string) => void }) {
  switch (id) {
    case "files": return <FilesCard go={go} />;
    case "notion": return <NotionCard />;
    case "murmio": return <MurmioCard />;
    case "wisprflow": return <DictationAppCard source="wisprflow" title="Wispr Flow" />;
    case "willow": return <DictationAppCard source="willow" title="Willow Voice" />;
    case "linkedin": return <LinkedinCard />;
    case "gmail": return <GmailCard />;
    case "gdrive": return <DriveCard />;
    case "website": return <WebsiteCard />;
    default: return null;
  }
}
