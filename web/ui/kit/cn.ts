import { clsx, type ClassValue } from "clsx";
import { twMerge } from "tailwind-merge";

/** Joins class values, and of two conflicting utilities keeps the later one. */
export function cn(...inputs: ClassValue[]): string {
  return twMerge(clsx(inputs));
}
