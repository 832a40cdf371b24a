export function importCycles(root: string, folders: string[]): string[][];
