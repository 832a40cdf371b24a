import { growWithLine, scalePx } from "./textSize";

/** A font size and its line height. */
export interface TextMetric {
  size: number;
  line: number;
}

/** Sizes of touch layouts, in CSS pixels. */
export interface TouchMetrics {
  row: number;
  rowTwoLine: number;
  icon: number;
  smallIcon: number;
  iconButton: number;
  rowPadX: number;
  sheetPadX: number;
  headerHeight: number;
  text: {
    body: TextMetric;
    secondary: TextMetric;
    footnote: TextMetric;
    title: TextMetric;
    largeTitle: TextMetric;
  };
}

/** Touch sizes at the default text size. */
export const TOUCH_METRICS: TouchMetrics = {
  row: 44,
  rowTwoLine: 60,
  icon: 20,
  smallIcon: 18,
  iconButton: 44,
  rowPadX: 16,
  sheetPadX: 12,
  headerHeight: 52,
  text: {
    body: { size: 17, line: 22 },
    secondary: { size: 15, line: 20 },
    footnote: { size: 13, line: 18 },
    title: { size: 20, line: 25 },
    largeTitle: { size: 28, line: 34 },
  },
};

const BODY_LINE = 22;

/** Touch sizes grown with the text scale; rows grow with a body line and never shrink. */
export function scaleTouchMetrics(metrics: TouchMetrics, scale: number): TouchMetrics {
  if (scale === 1) return metrics;
  const text = (metric: TextMetric): TextMetric => ({
    size: scalePx(metric.size, scale),
    line: scalePx(metric.line, scale),
  });
  const grow = (box: number) => growWithLine(box, BODY_LINE, scale);
  return {
    row: grow(metrics.row),
    rowTwoLine: grow(metrics.rowTwoLine),
    icon: scalePx(metrics.icon, scale),
    smallIcon: scalePx(metrics.smallIcon, scale),
    iconButton: grow(metrics.iconButton),
    rowPadX: metrics.rowPadX,
    sheetPadX: metrics.sheetPadX,
    headerHeight: grow(metrics.headerHeight),
    text: {
      body: text(metrics.text.body),
      secondary: text(metrics.text.secondary),
      footnote: text(metrics.text.footnote),
      title: text(metrics.text.title),
      largeTitle: text(metrics.text.largeTitle),
    },
  };
}
