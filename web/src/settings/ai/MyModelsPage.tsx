// The "My models" sub-page: the own-model screens, handed the frame's way to
// other sections and back to the chats while they are shown.
import { useEffect } from "react";
import { MyModelsScreen } from "../../models/MyModels";
import { registerSettingsNavigation } from "../../models/settingsNavigation";

export function MyModelsPage({ openSection, leave }: { openSection: (key: string) => void; leave: () => void }) {
  useEffect(() => registerSettingsNavigation({ openSection, leave }), [openSection, leave]);
  return <MyModelsScreen />;
}
