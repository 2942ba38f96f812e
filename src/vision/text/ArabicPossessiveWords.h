#pragma once

#include <functional>
#include <string>

namespace kelvora {

// Screen labels name the user's own things with the possessive suffix yeh ("حجوزاتي", "دوراتي":
// my bookings, my courses), which the language's dictionary mostly lacks though it knows the
// noun. A word is known with its suffix where the noun before it is.
class ArabicPossessiveWords {
public:
    using Dictionary = std::function<bool(const std::string&)>;
    // Whether `isWord` knows `word`, or `word` is a noun of three letters or more it knows with
    // a final yeh after it.
    static bool known(const std::string& word, const Dictionary& isWord);
    // `isWord` knowing these words too.
    static Dictionary withPossessives(Dictionary isWord);
};

} // namespace kelvora
