/*
 * Backs the track-parameters dialog for one element of a Qe style. The constructor copies each
 * track's program, expression and keyboard range from the editor into rows_, and ControlsAtStart
 * turns those rows into the dialog's control values. The Sound methods keep a pending program per
 * track in newProgram. Ok reads the controls back, writes only the columns that changed, and can
 * copy the result to the style's other present elements. For this element, Ok compares against
 * rows_ as read at construction, not against the editor.
 */
#include "docs/style/core/TrackParamsDlgModel.h"

#include "docs/style/core/QeStyleEditor.h"
#include "midi/ValueTexts.h"
#include "ui/core/NumberFieldModel.h"

#include <charconv>

namespace zib {

// newProgram starts equal to the stored program, so SoundBytes shows the stored sound until the
// user picks another.
TrackParamsDlgModel::TrackParamsDlgModel(QeStyleEditor& editor, int element, std::string styleName)
    : editor_(editor), element_(element), name_(std::move(styleName)), version_(editor.QeVersion()),
      signature_(editor.Signature(element)), sounds_(QeSoundList::ForSeries(QeSoundList::SeriesOfVersion(version_)))
{
    for (int t = 0; t < kTracks; ++t) {
        Row& r = rows_[size_t(t)];
        r.program = r.newProgram = editor.TrackProgram(element, t);
        r.expression = editor.TrackExpression(element, t);
        r.high = editor.TrackKBRangeHigh(element, t);
        r.low = editor.TrackKBRangeLow(element, t);
    }
}

std::string TrackParamsDlgModel::ElementName() const
{
    return GetQeElementName(element_);
}

std::string TrackParamsDlgModel::TactText(uint8_t s)
{
    static constexpr const char* kDenominators[] = {"1", "2", "4", "8", "16"};
    // Five denominators fit in the high nibble, so bytes from 0x50 up have no text. For example,
    // 0x23 gives "4/4": low nibble 3 plus one, and high nibble 2 picks "4".
    if (s >= 0x50) return "?/?";
    return std::to_string((s & 0x0F) + 1) + "/" + kDenominators[s >> 4];
}

std::vector<std::string> TrackParamsDlgModel::NoteTexts()
{
    std::vector<std::string> notes;
    for (int n = kLowestNote; n <= kHighestNote; ++n)
        notes.push_back(FormatNoteName(n, -1));
    return notes;
}

int TrackParamsDlgModel::NoteIndex(uint8_t note)
{
    // Returns the position in NoteTexts' list, or -1 for a note outside kLowestNote..kHighestNote.
    return note >= kLowestNote && note <= kHighestNote ? note - kLowestNote : -1;
}

void TrackParamsDlgModel::SoundChanged(int track, int index)
{
    // An index outside the sound list leaves the pending program unchanged.
    if (index >= 0 && size_t(index) < sounds_.Size()) rows_[size_t(track)].newProgram = sounds_.At(size_t(index)).value;
}

bool TrackParamsDlgModel::SoundChosen(int track, uint32_t value)
{
    Row& r = rows_[size_t(track)];
    // Returns whether the pending program actually changed.
    if (value == r.newProgram) return false;
    r.newProgram = value;
    return true;
}

std::array<std::string, 3> TrackParamsDlgModel::SoundBytes(int track) const
{
    const uint32_t v = rows_[size_t(track)].newProgram;
    return {std::to_string(SoundMsb(v)), std::to_string(SoundLsb(v)), std::to_string(SoundProgram(v))};
}

int TrackParamsDlgModel::ParseExpression(const std::string& text)
{
    // Leading spaces are skipped; an empty or all-space field gives -1.
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return -1;
    const char* begin = text.data() + first;
    const char* end = text.data() + text.size();
    long value = 0;
    const auto [p, ec] = std::from_chars(begin, end, value);
    // An overlong number clamps by its sign instead of failing. Text after the digits is ignored,
    // so "64x" gives 64 and " 200" gives 127, while "abc" or "+5" gives -1.
    if (ec == std::errc::result_out_of_range) return *begin == '-' ? 0 : 127;
    if (ec != std::errc() || p == begin) return -1;
    return int(value < 0 ? 0 : value > 127 ? 127 : value);
}

TrackParamsDlgModel::Controls TrackParamsDlgModel::ControlsAtStart() const
{
    Controls c;
    for (int t = 0; t < kTracks; ++t) {
        const size_t i = size_t(t);
        c.sound[i] = SoundIndex(t);
        c.expression[i] = std::to_string(rows_[i].expression);
        c.low[i] = NoteIndex(rows_[i].low);
        c.high[i] = NoteIndex(rows_[i].high);
    }
    return c;
}

int TrackParamsDlgModel::Ok(const Controls& c)
{
    std::array<uint32_t, kTracks> programs{};
    std::array<uint8_t, kTracks> expressions{}, lows{}, highs{};
    bool programsChanged = false, expressionsChanged = false, lowsChanged = false, highsChanged = false;
    for (int t = 0; t < kTracks; ++t) {
        const Row& r = rows_[size_t(t)];
        const int sound = c.sound[size_t(t)];
        // A sound index outside the list keeps the stored program.
        programs[size_t(t)] = sound >= 0 && size_t(sound) < sounds_.Size() ? sounds_.At(size_t(sound)).value
                                                                            : r.program;
        // The style's expression (past 127 too) is kept while the field shows it.
        const auto shown = ParseDialogInt(c.expression[size_t(t)]);
        const int expression =
            shown && *shown == r.expression ? r.expression : ParseExpression(c.expression[size_t(t)]);
        // A -1 from ParseExpression keeps the stored expression.
        expressions[size_t(t)] = expression < 0 ? r.expression : uint8_t(expression);
        const int low = c.low[size_t(t)], high = c.high[size_t(t)];
        // Indices count up from kLowestNote. An index outside the list, such as -1 for a note
        // NoteIndex could not place, keeps the stored note.
        lows[size_t(t)] = low >= 0 && low <= kHighestNote - kLowestNote ? uint8_t(kLowestNote + low) : r.low;
        highs[size_t(t)] = high >= 0 && high <= kHighestNote - kLowestNote ? uint8_t(kLowestNote + high) : r.high;
        programsChanged |= programs[size_t(t)] != r.program;
        expressionsChanged |= expressions[size_t(t)] != r.expression;
        lowsChanged |= lows[size_t(t)] != r.low;
        highsChanged |= highs[size_t(t)] != r.high;
    }
    // A column that changed on any one track is written for all tracks of this element, and marks
    // the model modified.
    auto writeAll = [&](bool changed, auto write) {
        if (!changed) return;
        for (int t = 0; t < kTracks; ++t)
            write(element_, t);
        modified = 1;
    };
    writeAll(programsChanged, [&](int e, int t) { editor_.SetTrackProgram(e, t, programs[size_t(t)]); });
    writeAll(expressionsChanged, [&](int e, int t) { editor_.SetTrackExpression(e, t, expressions[size_t(t)]); });
    writeAll(lowsChanged, [&](int e, int t) { editor_.SetTrackKBRangeLow(e, t, lows[size_t(t)]); });
    writeAll(highsChanged, [&](int e, int t) { editor_.SetTrackKBRangeHigh(e, t, highs[size_t(t)]); });

    if (c.applyToAll) {
        // Version 1 styles have twelve elements; any other version has ten.
        const int elements = version_ == 1 ? 12 : 10;
        for (int e = 0; e < elements; ++e) {
            // An absent element keeps nothing (the file has no place for it);
            // its track records are not read either, which would make it.
            if (e == element_ || editor_.QueryStyleElem(e) == 0) continue;
            for (int t = 0; t < kTracks; ++t) {
                const size_t i = size_t(t);
                // Other elements are compared against the editor's current values, one field at a
                // time, so only differing fields are written.
                auto update = [&](auto current, auto wanted, auto write) {
                    if (current == wanted) return;
                    write();
                    modified = 1;
                };
                update(editor_.TrackProgram(e, t), programs[i], [&] { editor_.SetTrackProgram(e, t, programs[i]); });
                update(editor_.TrackExpression(e, t), expressions[i],
                       [&] { editor_.SetTrackExpression(e, t, expressions[i]); });
                update(editor_.TrackKBRangeLow(e, t), lows[i], [&] { editor_.SetTrackKBRangeLow(e, t, lows[i]); });
                update(editor_.TrackKBRangeHigh(e, t), highs[i], [&] { editor_.SetTrackKBRangeHigh(e, t, highs[i]); });
            }
        }
    }
    // Stays 1 only if some write happened in this call or an earlier one, since Ok never clears
    // it.
    return modified;
}

} // namespace zib
