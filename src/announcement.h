#pragma once

class QLabel;
class QString;

// Makes the label, before it is first shown, one whose new texts announce() tells. A screen
// reader reads a renamed focus again (Orca 48), or not where the names look alike (Orca 51):
// where Qt would tell each new text as the label's new name, the label keeps the title as its
// name, and shows a screen reader its text as text, which it reads on Tab. On Windows its name is
// its text, as UI Automation names a text (platform/text_name.h).
void make_announced(QLabel *label, const QString &title);

// Tells a running screen reader the label's new text, once, whether or not the text changed and
// wherever the keyboard focus is; nothing changes on the screen.
void announce(QLabel *label);
