// The page view's style sheet and script, written into every view as they stand.
#pragma once

// The page fills the viewer on the left, the legend and the articles stand beside it.
extern const char* const kViewStyle;

// Zoom (fit to the window at first, buttons, keys and ctrl + wheel), reading-order
// numbers placed where they cover no text at the zoom shown, article highlighting and
// the text of a region on hover.
extern const char* const kViewScript;
