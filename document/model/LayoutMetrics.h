#pragma once
// The pixel metrics drawn at a design size of 96 dots per inch (the
// shapes' sizing handles, the hyper boxes' margin, first indent and check
// box, the pattern lines) scaled to the screen: each design size times the
// screen's pixels per inch, divided by 96. The program runs it once at
// start-up, after the screen is known; run again it scales from the design
// sizes, not from the last result.

void ScaleLayoutMetrics();
