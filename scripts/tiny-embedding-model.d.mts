export const TINY_MODEL_DIMS: number;
export const SYNONYM_GROUPS: string[][];
export function tinyEmbeddingModel(): Buffer;
export function writeTinyEmbeddingModel(file: string): void;
