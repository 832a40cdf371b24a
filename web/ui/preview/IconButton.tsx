import { useState } from "react";
import { EmojiPicker } from "../emoji/EmojiPicker";
import { Button } from "../kit/Button";
import { Text } from "../kit/Text";

/** A page icon that opens the emoji picker. */
export function IconButton() {
  const [open, setOpen] = useState(false);
  const [icon, setIcon] = useState<string | null>(null);
  return (
    <>
      <Button variant="outline" data-testid="kit-open-emoji" onClick={() => setOpen(true)}>
        <Text>{icon ? `${icon} Change icon…` : "Add icon…"}</Text>
      </Button>
      <EmojiPicker open={open} onOpenChange={setOpen} hasIcon={icon !== null} onPick={setIcon} />
    </>
  );
}
