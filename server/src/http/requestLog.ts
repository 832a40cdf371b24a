import { LogController, type FastifyReply, type FastifyRequest } from "fastify";

/** The path of a request URL; queries can carry mail tokens, which never reach the log. */
export function pathOnly(url: string): string {
  return url.split("?")[0] ?? url;
}

/**
 * One line per request, at debug level, so normal runs stay quiet; failures keep the
 * framework's own error lines.
 */
export class OneLineRequestLog extends LogController {
  override incomingRequest(): void {}

  override requestCompleted(
    error: Error | null | undefined,
    request: FastifyRequest,
    reply: FastifyReply,
  ): void {
    if (error) {
      super.requestCompleted(error, request, reply);
      return;
    }
    request.log.debug(
      `${request.method} ${pathOnly(request.url)} ${reply.statusCode} ${reply.elapsedTime.toFixed(1)}ms`,
    );
  }
}
