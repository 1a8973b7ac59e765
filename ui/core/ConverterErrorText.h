#pragma once

#include <string>
#include <string_view>

namespace zib {

// A reader's, converter's or collector's error text ("<Class> error: <code> -
// <text>") in `language`: the text after " - " as the UI text table holds it
// in that language, the class and code as they stand. A text of another form,
// or one the table does not hold, stays as it is (English).
std::string LocalizedErrorText(std::string_view errorText, int language);

} // namespace zib
