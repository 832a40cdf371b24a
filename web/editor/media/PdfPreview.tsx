import { useEffect, useState } from "react";
import type { MediaSession } from "./mediaSession";

/**
 * A PDF shown in the page: the device's copy, typed as PDF whatever it was stored as so it can
 * only ever open in the browser's PDF viewer, else the server's address; with a way out where
 * the browser has no viewer.
 */
export function PdfPreview(props: {
  session: MediaSession | null;
  id: string;
  name: string;
  serverUrl: string | null;
}) {
  const { session, id, serverUrl } = props;
  const [local, setLocal] = useState<string | null>(null);
  const [looked, setLooked] = useState(false);

  useEffect(() => {
    let alive = true;
    let url: string | null = null;
    void (session?.local(id) ?? Promise.resolve(null)).then((copy) => {
      if (!alive) return;
      if (copy) {
        url = URL.createObjectURL(new Blob([copy.blob], { type: "application/pdf" }));
        setLocal(url);
      }
      setLooked(true);
    });
    return () => {
      alive = false;
      if (url) URL.revokeObjectURL(url);
    };
  }, [session, id]);

  const src = local ?? serverUrl;
  if (!looked || !src) return null;
  return (
    <object className="pgw-media-pdf" data={src} type="application/pdf" aria-label={props.name}>
      <div className="pgw-media-pdf-fallback">
        <span>This browser can&apos;t show the PDF here.</span>
        {serverUrl ? (
          <a href={serverUrl} target="_blank" rel="noopener noreferrer">
            Open it
          </a>
        ) : (
          <a href={src} download={props.name || "file.pdf"}>
            Open it
          </a>
        )}
      </div>
    </object>
  );
}
