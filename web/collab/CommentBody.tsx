import { cn } from "../ui/kit/cn";
import { parseBody } from "./mentions";
import "./comments.css";

/**
 * A comment's text with its mentions shown as "@name". Bodies are other people's input: every
 * part goes in as text, never as markup.
 */
export function CommentBody({ body, me }: { body: string; me: string }) {
  return (
    <p className="whitespace-pre-wrap break-words text-sm text-foreground">
      {parseBody(body).map((part, index) =>
        part.kind === "text" ? (
          <span key={index}>{part.text}</span>
        ) : (
          <span
            key={index}
            data-user-id={part.userId}
            className={cn(
              "pgw-comment-mention rounded px-0.5 font-medium",
              part.userId === me ? "pgw-comment-mention-me" : "",
            )}
          >
            @{part.name}
          </span>
        ),
      )}
    </p>
  );
}
