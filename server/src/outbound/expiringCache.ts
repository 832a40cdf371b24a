/** A bounded cache of settled answers that forgets the oldest entry first and expires by age. */
export class ExpiringCache<T> {
  private readonly entries = new Map<string, { value: T; at: number }>();

  constructor(
    private readonly limit: number,
    private readonly maxAgeMs: number,
    private readonly now: () => number,
  ) {}

  /** The cached value, unless it is missing or too old. */
  get(key: string): T | undefined {
    const entry = this.entries.get(key);
    if (!entry) return undefined;
    if (this.now() - entry.at > this.maxAgeMs) {
      this.entries.delete(key);
      return undefined;
    }
    return entry.value;
  }

  /** Stores a value, evicting the oldest entry when full. */
  set(key: string, value: T): void {
    this.entries.delete(key);
    if (this.entries.size >= this.limit) {
      const oldest = this.entries.keys().next().value;
      if (oldest !== undefined) this.entries.delete(oldest);
    }
    this.entries.set(key, { value, at: this.now() });
  }
}
