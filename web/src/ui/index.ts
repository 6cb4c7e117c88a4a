// The UI kit: the shared pieces every screen imports from one place.
export { ErrorBoundary } from "./ErrorBoundary";
export { SectionLabel, SkeletonCard, SkeletonLine, SkeletonList, SkeletonRows, Spinner, ToggleRow } from "./Skeletons";
export { ScreenLoading } from "./ScreenLoading";
export * from "./Icon";
export { MenuSelect, type MenuOption } from "./MenuSelect";
export { AiLogo } from "./AiLogo";
export { BrandMark, BrandWordmark } from "./BrandMarks";
export { keyGoesText, keyHolderText, platformKind, platformWords, shortcutLabel, type PlatformKind } from "./platformWording";
export { baseName, fileExtension, fileKind, fileKindLabel, isWebUrl, localFileUrl, parentPath, type FileKind } from "./fileNames";
export { detectFileMentions } from "./fileRefs";
export {
  openPreviewTarget, previewThumb, readTextHead, resolveFileRefs, revealPath, saveFileAs, type ResolvedFile,
} from "./filePreview";
export { formatBytes, formatDuration, homePathDisplay, normalizeMcpPolicy } from "./formatting";
export { focusableIn, useFocusTrap } from "./useFocusTrap";
