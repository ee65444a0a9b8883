/** A mass in kilograms or a distance in metres: a number, or a text read as the window reads its boxes. */
export type Input = number | string;

export interface Inputs {
  /** The primary's mass (kg). */
  m1: Input;
  /** The secondary's mass (kg). */
  m2: Input;
  /** The distance between them (m). */
  sma: Input;
}

export interface Options {
  /** The language of fault messages and of the announcement: "en" (the default) or one of `languages`. */
  language?: string;
  /** The decimal separator of the texts written (default "."). */
  separator?: string;
}

export interface Result {
  /** L1's distance from the secondary, toward the primary (m). */
  l1: number;
  /** The orbital velocity at L1 (m/s). */
  velocity: number;
  /** The window's texts of both, 15 significant digits. */
  texts: { l1: string; velocity: string };
  /** What the window announces to a screen reader. */
  announcement: string;
}

/** ComputeFault's kinds. */
export type FaultKind = "DivisionByZero" | "Overflow" | "InvalidArgument";

/** A fault that stopped the computation; its message is the fault as the window's message names it. */
export class ComputeError extends Error {
  name: "ComputeError";
  kind: FaultKind;
  /** The fault's name as the window shows it, in the chosen language ("Division by zero"). */
  fault: string;
  /** "inputs": an input or L1 failed; "velocity": L1 stands and the velocity failed. */
  step: "inputs" | "velocity";
  /** The window's line of how each input was read ("m1 was read as 0, m2 as 1, sma as 1."). */
  readings: string;
  /** Each input's caption and value as read. */
  read: Array<[string, string]>;
  /** The caption of the input too large for a number, or "". */
  tooLarge: string;
  /** L1's distance where the velocity failed, otherwise undefined. */
  l1: number | undefined;
  /** The result boxes' texts after the window's message. */
  texts: { l1: string; velocity: string };
}

/** The languages with a translation, besides English ("en"). */
export const languages: readonly string[];

/**
 * L1's distance from the secondary and the orbital velocity there, with the window's digits.
 * Throws ComputeError for a fault, TypeError or RangeError for an input that is neither a text
 * nor a finite number, and RangeError for an unknown language.
 */
export function computeL1(inputs: Inputs, options?: Options): Result;
