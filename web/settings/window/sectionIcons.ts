import {
  Download,
  Info,
  SlidersHorizontal,
  Upload,
  UserRound,
  UsersRound,
  LayoutGrid,
  type LucideIcon,
} from "lucide-react";
import type { SettingsSectionId } from "./settingsTable";

export const SECTION_ICONS: Record<SettingsSectionId, LucideIcon> = {
  account: UserRound,
  preferences: SlidersHorizontal,
  workspace: LayoutGrid,
  people: UsersRound,
  import: Download,
  export: Upload,
  about: Info,
};
