#pragma once

class QLabel;

// Tells a running screen reader the label's new text, once, whether or not the text changed and
// wherever the keyboard focus is; nothing changes on the screen. renamedFocus: the label has the
// focus and its text changed, which Qt 6.8 tells the screen reader as the focus's new name.
void announce(QLabel *label, bool renamedFocus);
