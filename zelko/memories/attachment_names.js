// Names that are files a note shows or links to (pictures, icons, sound,
// video, documents, archives) rather than things the user knows about:
// "lucide-cog.svg" or "Mother of All Demos (1968).ogg" is never a person,
// project or company.
const ATTACHMENT = /\.(?:svg|png|jpe?g|gif|webp|avif|bmp|ico|heic|tiff?|ogg|oga|opus|mp3|wav|m4a|flac|aac|webm|mp4|m4v|mov|mkv|avi|3gp|pdf|docx?|xlsx?|pptx?|odt|ods|odp|csv|zip|gz|tgz|7z|rar|canvas|excalidraw|base)$/i;

export function attachmentName(name) {
  return ATTACHMENT.test(String(name).trim());
}
