/** Where and how the settings window opens. */
export interface SettingsRequest {
  /** The section to show; the first one when absent. */
  section?: string;
  /** A row of that section to bring into view. */
  row?: string;
  animate: boolean;
  /** Counts up with every request, so that the same section can be asked for again. */
  seq: number;
}

/** What the settings window is given. */
export interface SettingsWindowProps {
  request: SettingsRequest;
  onClose: () => void;
}
