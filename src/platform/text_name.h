#pragma once

// What a screen reader calls a text whose new values are announced (announcement.h).
namespace text_name
{

// True where the text's name is the text it shows, as UI Automation has it for a text element
// (Windows: Narrator and NVDA read that name when the text is reached with Tab). False where it
// keeps a title of its own and shows its value as text, as Orca 48 and 51 need (AT-SPI on Linux
// and elsewhere).
bool is_shown_text();

} // namespace text_name
