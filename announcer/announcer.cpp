#include "announcer.h"

namespace announcer {

std::unique_ptr<Character> setUpAnnouncer()
{
    return nullptr;  // placeholder until the character is in
}

}  // namespace announcer
