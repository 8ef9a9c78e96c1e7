#include "text_name.h"

bool text_name::is_shown_text()
{
    return false;
}
