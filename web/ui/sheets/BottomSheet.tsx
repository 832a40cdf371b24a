import { useState } from "react";
import { lastInputModality } from "../motion/inputModality";
import { useSheetSource, type SheetProps } from "./sheetRegistry";

/** A sheet rising from the bottom edge, drawn by its host; opened from the keyboard it skips the animation. */
export function BottomSheet(props: SheetProps) {
  const [fromKeyboard] = useState(() => lastInputModality() === "keyboard");
  useSheetSource(fromKeyboard ? { ...props, animate: false } : props);
  return null;
}
