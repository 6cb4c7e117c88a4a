// The Markdown view in the chat: a picture in a reply opens the lightbox.
import { MarkdownView, type MarkdownViewProps } from "../../preview/MarkdownView";
import { openPreview, type PreviewItem } from "./openPreview";

const openImage = (image: PreviewItem) => openPreview([image]);

export function ChatMarkdown(props: Omit<MarkdownViewProps, "openImage">) {
  return <MarkdownView {...props} openImage={openImage} />;
}
