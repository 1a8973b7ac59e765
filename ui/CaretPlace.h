#pragma once

class wxTextCtrl;

namespace zib {

// Where a field's caret is (or whether its whole text is selected), noted
// before a spin step replaces its text and put back after: the toolkit puts
// the caret at the start of a text it is given, where the next digit typed
// would go in front of the position.
class CaretPlace {
public:
    explicit CaretPlace(const wxTextCtrl& field);

    // At the end of the text when it was there, the whole text selected when
    // it was, else the same place as far as the new text reaches
    void PutBack(wxTextCtrl& field) const;

private:
    long caret_ = 0;
    bool all_ = false;
    bool atEnd_ = false;
};

} // namespace zib
