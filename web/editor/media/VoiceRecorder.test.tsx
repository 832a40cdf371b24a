import { cleanup, render, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { VoiceRecorder } from "./VoiceRecorder";

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

function microphone() {
  const track = { stop: vi.fn() };
  const stream = { getTracks: () => [track] };
  vi.stubGlobal("navigator", {
    ...navigator,
    mediaDevices: { getUserMedia: vi.fn().mockResolvedValue(stream) },
  });
  return track;
}

describe("the voice recorder bar", () => {
  it("gives the microphone back and says so when the browser has no encoder to record with", async () => {
    const track = microphone();
    const Unsupported = Object.assign(
      vi.fn(() => {
        throw new DOMException("unsupported", "NotSupportedError");
      }),
      { isTypeSupported: () => false },
    );
    vi.stubGlobal("MediaRecorder", Unsupported);
    const onError = vi.fn();
    const onDone = vi.fn();
    render(<VoiceRecorder onDone={onDone} onError={onError} />);
    await waitFor(() => expect(onError).toHaveBeenCalledWith("This browser can't record audio."));
    expect(track.stop).toHaveBeenCalled();
    expect(onDone).not.toHaveBeenCalled();
  });
});
