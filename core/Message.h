// A message the program shows the user in a box with one OK button: its text, title and icon. Kept as
// plain data so that validation code can return it and be tested without windows.
#pragma once

#include <string>

namespace vello {

enum class MessageIcon { Critical, Information, Warning };

struct Message {
    std::string text;
    std::string title;
    MessageIcon icon = MessageIcon::Information;
    bool operator==(const Message&) const = default;
};

} // namespace vello
