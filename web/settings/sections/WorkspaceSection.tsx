import { useState } from "react";
import { useWorkspaceMeta } from "../../navigation/sidebar/useWorkspaceMeta";
import { EmojiPicker } from "../../ui/emoji/EmojiPicker";
import { DEFAULT_WORKSPACE_NAME } from "../../workspace/meta";
import { setWorkspaceIcon, setWorkspaceName } from "../../workspace/metaEdits";
import { useWorkspace } from "../../workspace/workspaceContext";
import { avatarLetter, Group, Row, SectionHeader, SettingsInput } from "../kit/SettingsKit";

const NAME_MAX = 80;

/** The workspace's name and icon. */
export function WorkspaceSection() {
  const { ws } = useWorkspace();
  const meta = useWorkspaceMeta();
  const [picking, setPicking] = useState(false);
  return (
    <>
      <SectionHeader section="workspace" />
      <Group title="Workspace">
        <Row id="workspace-name" wide>
          <SettingsInput
            aria-label="Workspace name"
            placeholder={DEFAULT_WORKSPACE_NAME}
            maxLength={NAME_MAX}
            value={meta.name}
            onChange={(event) => setWorkspaceName(ws, event.target.value)}
            onBlur={(event) => {
              const trimmed = event.target.value.trim();
              if (trimmed !== event.target.value) setWorkspaceName(ws, trimmed);
            }}
          />
        </Row>
        <Row id="workspace-icon">
          <button
            type="button"
            aria-label={meta.icon ? `Workspace icon ${meta.icon}` : "Add a workspace icon"}
            onClick={() => setPicking(true)}
            className="flex size-10 items-center justify-center rounded-md border border-border bg-background text-lg hover:bg-accent"
          >
            {meta.icon ?? avatarLetter(meta.name.trim() || DEFAULT_WORKSPACE_NAME)}
          </button>
          <EmojiPicker
            open={picking}
            onOpenChange={setPicking}
            hasIcon={meta.icon !== null}
            onPick={(emoji) => {
              setWorkspaceIcon(ws, emoji);
              setPicking(false);
            }}
          />
        </Row>
      </Group>
    </>
  );
}
